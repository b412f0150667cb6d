#pragma once
// A texture drawn on the screen over the 3D image at a pixel rectangle (origin bottom-left),
// tinted; lower depth first. The touch widgets and the UI place themselves with these.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace sl {

class Texture;

class ScreenOverlayImage : public Component {
public:
    std::shared_ptr<Texture> texture;  // null: a plain rectangle of `color`
    Color color;
    Vec4 pixelRect{0, 0, 64, 64};      // x, y, width, height in pixels
    int depth = 0;

    Rect rect() const { return {pixelRect.x, pixelRect.y, pixelRect.z, pixelRect.w}; }
    void setRect(const Rect& r) { pixelRect = {r.x, r.y, r.width, r.height}; }
    /// Whether a pixel (origin bottom-left) is inside the rectangle.
    bool hitTest(Vec2 pixel) const { return rect().contains(pixel); }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
