/*
 * Turns a car's saved JPEG into a texture, or returns null so that the caller falls back to other
 * paint. An absent file is normal and passes silently, while one that is unreadable, too large or
 * undecodable logs a warning.
 */
#include "game/garage/CarPaintFile.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/EngineContext.h"

std::string CarPaintFile::Path(sl::EngineContext& engine, int id) {
    return engine.device().dataPath("car" + std::to_string(id) + ".jpg");
}

std::shared_ptr<sl::Texture> CarPaintFile::Load(sl::EngineContext& engine, int id) {
    sl::Device& device = engine.device();
    std::string path = Path(engine, id);
    if (path.empty() || !device.fileExists(path)) return nullptr;
    auto bytes = device.readFile(path);
    if (!bytes) {
        sl::Log::warning("paint file '" + path + "' cannot be read; the car keeps its paint");
        return nullptr;
    }
    // Checked before decoding, so an oversized file costs no decoding work; exactly 16777216 bytes
    // still passes.
    if (bytes->size() > kMaxBytes) {
        sl::Log::warning("paint file '" + path + "' is too large; ignored");
        return nullptr;
    }
    std::string error;
    sl::Image image = sl::Image::decodeJpeg(*bytes, error);
    // A small file can still hold a huge picture, so the sides are checked separately after
    // decoding.
    if (image.empty() || image.width() > kMaxSide || image.height() > kMaxSide) {
        sl::Log::warning("paint file '" + path + "' is not a usable JPEG" +
                         (error.empty() ? std::string() : " (" + error + ")") + "; ignored");
        return nullptr;
    }
    // A greyscale JPEG, for one, has a single channel.
    if (image.channels() != 3) image = image.converted(3);
    auto texture = sl::Texture::fromImage(image, false);
    if (texture) texture->apply();
    return texture;
}
