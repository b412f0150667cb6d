#pragma once
// Scrolls a content rectangle inside a viewport by dragging (with inertia) or the mouse
// wheel. Clamped movement keeps the content covering the viewport; elastic lets it be pulled
// past the edge and springs back. Put a Mask on the viewport to clip the content.
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace sl {

class RectTransform;

enum class ScrollMovement : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component, public DragHandler, public ScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;         // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 20;    // canvas units per wheel step

    /// 0 at the bottom (left) end, 1 at the top (right) end; 0 when the content fits.
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float t);
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float t);
    Vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = {0, 0}; }

    void onBeginDrag(const PointerEventData& event) override;
    void onDrag(const PointerEventData& event) override;
    void onEndDrag(const PointerEventData& event) override;
    void onScroll(const PointerEventData& event, Vec2 delta) override;

    /// Inertia and spring-back by `dt` real seconds (the UI system, every frame).
    void updateMotion(float dt);

    void onEnable() override;
    void onDisable() override;

private:
    void refreshLayout() const;
    RectTransform* viewRect() const;
    /// How far the content must move (viewport units) to sit inside the allowed range.
    Vec2 overshoot(Vec2 extraOffset = {0, 0}) const;
    /// Content bounds relative to the viewport rectangle, in viewport units.
    bool bounds(Rect& contentBox, Rect& viewBox) const;
    void moveContent(Vec2 delta);

    Vec2 velocity_{0, 0};
    Vec2 lastLocal_{0, 0};
    bool dragging_ = false;
    float dragTime_ = 0;
};

}  // namespace sl
