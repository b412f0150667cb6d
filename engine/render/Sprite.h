#pragma once
// A rectangle of a texture with a pivot and a pixels-per-unit scale (sprite renderers, UI
// images, the painter's stamps).
#include <memory>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace sl {

class Sprite {
public:
    /// The whole texture, pivot at its centre, 100 pixels per unit.
    explicit Sprite(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100);
    /// `rect` in texture pixels (origin bottom-left), pivot in 0..1 of the rect.
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Texture coordinates of the rect.
    Rect uvRect() const;
    /// Size in world units (rect / pixels per unit).
    Vec2 worldSize() const;

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100;
};

}  // namespace sl
