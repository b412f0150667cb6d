/*
 * Describes a picture as a pixel rectangle of a shared texture plus a border, and loads such
 * pictures by path. load() tries a JSON shape first and rasterizes it, which is where a loaded
 * border comes from; otherwise it takes an image file whole, without a border. Failures return
 * null with a message in error.
 */
#include "engine/ui/UiSprite.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/ShapeRasterizer.h"

namespace sl {

UiSprite::UiSprite(std::shared_ptr<Texture> texture, Vec4 border)
    : texture_(std::move(texture)), border_(border) {
    if (texture_) rect_ = {0, 0, float(texture_->width()), float(texture_->height())};
}

UiSprite::UiSprite(std::shared_ptr<Texture> texture, Rect pixelRect, Vec4 border)
    : texture_(std::move(texture)), rect_(pixelRect), border_(border) {}

std::shared_ptr<UiSprite> UiSprite::fromSprite(const Sprite& sprite) {
    return std::make_shared<UiSprite>(sprite.texture(), sprite.rect(), Vec4(0));
}

// The border is not carried over, so going to a render sprite and back loses it.
std::shared_ptr<Sprite> UiSprite::toSprite() const {
    return std::make_shared<Sprite>(texture_, rect_, Vec2(0.5f, 0.5f), 100.0f);
}

// Example: the pixel rectangle {64, 32, 128, 64} of a 256 x 128 texture gives {0.25, 0.25, 0.5,
// 0.5}. A missing or empty texture gives the full range.
Rect UiSprite::uvRect() const {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
    float w = float(texture_->width()), h = float(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

std::shared_ptr<UiSprite> UiSprite::load(Resources& resources, const std::string& path,
                                         std::string& error) {
    std::string shapeFile = resources.contentPath(path + ".json");
    if (std::ifstream in(shapeFile); in) {
        // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded()) {
            error = shapeFile + ": not valid JSON";
            return nullptr;
        }
        ShapeImage shape;
        if (!ShapeRasterizer::rasterize(j, shape, error)) {
            error = shapeFile + ": " + error;
            return nullptr;
        }
        auto texture = Texture::fromImage(shape.image, false);
        // Clamping keeps filtering at one edge from blending in the opposite edge.
        texture->wrap = WrapMode::Clamp;
        return std::make_shared<UiSprite>(texture, shape.border);
    }
    std::shared_ptr<Texture> texture;
    if (resources.hasLoader(typeid(Texture))) {
        texture = resources.loadAsset<Texture>(path, error);
    } else {
        // No renderer in this run (content checks): read the file directly.
        for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
            std::string file = resources.contentPath(path + ext);
            bool hasExtension = path.find('.', path.find_last_of('/') + 1) != std::string::npos;
            // A name with a dot in its last part is tried only as it stands, and one without only
            // with the added extensions: "ui/Panel" tries Panel.png, Panel.jpg, then Panel.jpeg.
            // The first file that opens decides, even if loading it fails.
            if ((*ext == 0) != hasExtension || !std::ifstream(file)) continue;
            texture = Texture::load(file, error);
            break;
        }
        if (!texture && error.empty())
            error = "no sprite " + resources.contentPath(path) + "(.json|.png|.jpg)";
    }
    if (!texture) return nullptr;
    return std::make_shared<UiSprite>(texture);
}

}  // namespace sl
