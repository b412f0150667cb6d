#pragma once
// Draws a sprite as a quad in its object's local XY plane, size from the sprite's pixels per
// unit, tinted by `color` (the painter's stamps, billboards).
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sl {

class Sprite;

class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color;
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;  // higher draws later (on top)

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
