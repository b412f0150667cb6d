#pragma once
// A texture: CPU pixels (RGB24 or RGBA32, rows bottom to top) that apply() sends to the GPU.
// A renderer without GL keeps the pixels only, so the same code runs headless.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace sl {

class RenderTexture;

enum class TextureFormat { RGB24, RGBA32 };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    /// A black texture (alpha 1) of the given size and format.
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32,
            bool mipmaps = false);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// A texture holding a decoded image (3 channels → RGB24, 4 → RGBA32).
    static std::shared_ptr<Texture> fromImage(const Image& image, bool mipmaps = true);
    /// Loads a PNG or JPEG file; null and `error` on failure.
    static std::shared_ptr<Texture> load(const std::string& path, std::string& error);
    /// A 1×1 texture of one colour.
    static std::shared_ptr<Texture> solid(Color c);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int channels() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;

    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    /// All pixels, bottom row first.
    std::vector<Color> getPixels() const;
    /// Replaces all pixels (size must be width × height; otherwise logged and ignored).
    void setPixels(const std::vector<Color>& pixels);
    /// Raw bytes, channels() per pixel, bottom row first.
    const std::vector<uint8_t>& data() const { return pixels_; }
    void setData(const std::vector<uint8_t>& bytes);
    /// Copies a rectangle of a render target (its last rendered image) to (dstX, dstY).
    /// Needs GL; without it the texture is left unchanged and false returned.
    bool readPixels(const RenderTexture& source, int x, int y, int w, int h, int dstX, int dstY);
    /// Marks the pixels changed: uploaded before the next draw that uses the texture.
    void apply();
    /// Loads PNG/JPEG bytes into this texture, resizing it; false and `error` if undecodable.
    bool loadImage(const std::string& bytes, std::string& error);
    /// The pixels as an Image (3 or 4 channels).
    Image toImage() const;
    std::string encodeJpeg(int quality = 75) const;
    std::string encodePng() const;

    /// GL texture name, uploading pending pixels first; 0 without a context (render module).
    virtual unsigned glHandle() const;
    bool isRenderTarget() const { return renderTarget_; }
    /// Bumped by apply(): lets caches notice new content.
    uint64_t version() const { return version_; }

protected:
    struct RenderTargetTag {};
    Texture(RenderTargetTag, int width, int height);
    void releaseGl() const;
    void uploadMipLevels() const;

    int width_, height_;
    TextureFormat format_;
    bool mipmaps_;
    bool renderTarget_ = false;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    mutable unsigned glId_ = 0;
    mutable uint64_t glGeneration_ = 0;
    mutable uint64_t uploadedVersion_ = 0;
};

}  // namespace sl
