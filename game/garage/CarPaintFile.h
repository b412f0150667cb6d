#pragma once
// The saved paint of one car: "car" N ".jpg" in the data directory, a 24-bit RGB JPEG. This is
// the one place that reads it; a file that is not such an image (truncated, foreign, absurdly
// large) is reported by name and ignored, so the car keeps the paint its material has.
#include <memory>
#include <string>

namespace sl {
class EngineContext;
class Texture;
}  // namespace sl

class CarPaintFile {
public:
    static constexpr size_t kMaxBytes = 16u << 20;  // far above a 1024x1024 JPEG at quality 75
    static constexpr int kMaxSide = 4096;

    /// "car" + id + ".jpg" inside the data directory.
    static std::string Path(sl::EngineContext& engine, int id);
    /// The paint as an RGB24 texture without mipmaps; null when there is no usable file.
    static std::shared_ptr<sl::Texture> Load(sl::EngineContext& engine, int id);
};
