/*
 * Describes a texture region and derives its texture coordinates and world size on request,
 * holding the scale at 1e-3 or more so that worldSize() cannot divide by zero.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

namespace sl {

Sprite::Sprite(std::shared_ptr<Texture> texture, float pixelsPerUnit)
    : texture_(std::move(texture)), pixelsPerUnit_(std::max(1e-3f, pixelsPerUnit)) {
    if (texture_) rect_ = {0, 0, float(texture_->width()), float(texture_->height())};
}

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot),
      pixelsPerUnit_(std::max(1e-3f, pixelsPerUnit)) {}

Rect Sprite::uvRect() const {
    if (!texture_) return {0, 0, 1, 1};
    float w = float(texture_->width()), h = float(texture_->height());
    // In a 256-pixel-wide texture, x = 32 and width 64 become 0.125 and 0.25.
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

Vec2 Sprite::worldSize() const { return Vec2(rect_.width, rect_.height) / pixelsPerUnit_; }

}  // namespace sl
