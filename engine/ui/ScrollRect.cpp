/*
 * Moves a content rectangle against a viewport in answer to drags, the wheel, positions set by
 * code and leftover velocity. bounds() measures both in the viewport's local space, overshoot()
 * turns that into the correction still needed, and moveContent() is where the content's position
 * changes. A drag runs from onBeginDrag through onDrag to onEndDrag and leaves a velocity that
 * updateMotion() then spends, so updateMotion() does nothing while a drag is on.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/scene/EngineContext.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/scene/Transform.h"

namespace sl {

SL_REGISTER_COMPONENT(ScrollRect) {
    t.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

// Called first by the four normalized-position methods; drags, the wheel and updateMotion() use
// the rectangles as they stand.
void ScrollRect::refreshLayout() const {
    // Rectangles set since the last pass (a content resized by code) count at once.
    if (auto* ui = engine().system<UiSystem>()) ui->updateLayout();
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject().getComponent<RectTransform>();
}

// The content's corners go through screen space into the viewport's local space and their
// enclosing upright box is kept, so scale or rotation between the two is accounted for. Neither
// output is written when this returns false.
bool ScrollRect::bounds(Rect& contentBox, Rect& viewBox) const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return false;
    Vec2 corners[4];
    c->screenCorners(corners);
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 p : corners) {
        Vec2 l;
        if (!v->screenToLocal(p, l)) return false;
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    contentBox = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    viewBox = v->rect();
    return true;
}

// `extra` tests a move before it is made. With the view at 0..100 and content at -150..90, y comes
// out as +10, the gap at the top; zero means that axis is in range.
Vec2 ScrollRect::overshoot(Vec2 extra) const {
    Rect cb, vb;
    if (!bounds(cb, vb)) return {0, 0};
    cb.x += extra.x;
    cb.y += extra.y;
    Vec2 out{0, 0};
    // Content smaller than the view stays at its top (left) edge.
    if (cb.width <= vb.width) {
        out.x = vb.x - cb.x;
    } else {
        // Content larger than the view can't leave a gap at both ends, so at most one of these two
        // tests fires.
        if (cb.x > vb.x) out.x = vb.x - cb.x;
        if (cb.xMax() < vb.xMax()) out.x = vb.xMax() - cb.xMax();
    }
    if (cb.height <= vb.height) {
        out.y = vb.yMax() - cb.yMax();
    } else {
        if (cb.yMax() < vb.yMax()) out.y = vb.yMax() - cb.yMax();
        if (cb.y > vb.y) out.y = vb.y - cb.y;
    }
    if (!horizontal) out.x = 0;
    if (!vertical) out.y = 0;
    return out;
}

void ScrollRect::moveContent(Vec2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Viewport units to the content parent's units (the same unless scaled in between).
    RectTransform* v = viewRect();
    Vec3 sv = v ? v->transform().lossyScale() : Vec3(1);
    Vec3 sp = c->transform().parent() ? c->transform().parent()->lossyScale() : Vec3(1);
    // With a viewport scale of 2 and a parent scale of 1, 10 viewport units become 20 parent
    // units. A zero parent scale gives a factor of 1 instead of a division by zero.
    Vec2 k{sp.x != 0 ? sv.x / sp.x : 1, sp.y != 0 ? sv.y / sp.y : 1};
    // Moving the transform is enough: bounds read it at once, and the next layout pass turns
    // the move into anchoredPosition.
    Transform& t = c->transform();
    t.setLocalPosition(t.localPosition() + Vec3(delta * k, 0));
}

void ScrollRect::onBeginDrag(const PointerEventData& event) {
    RectTransform* v = viewRect();
    // From where the finger went down, so the content stays under it past the drag threshold.
    if (!v || !v->screenToLocal(event.pressPosition, lastLocal_)) return;
    // Set only once the press point is mapped, since onDrag measures its first delta from
    // lastLocal_.
    dragging_ = true;
    dragTime_ = 0;
    velocity_ = {0, 0};
}

void ScrollRect::onDrag(const PointerEventData& event) {
    RectTransform* v = viewRect();
    Vec2 local;
    if (!dragging_ || !v || !event.localPosition(*v, local)) return;
    Vec2 delta = local - lastLocal_;
    lastLocal_ = local;
    if (movementType == ScrollMovement::Elastic) {
        // Pulled past an edge, the content follows the finger less and less.
        Vec2 over = overshoot(delta);
        Rect cb, vb;
        if (bounds(cb, vb)) {
            for (int a = 0; a < 2; ++a)
                if (over[a] != 0) {
                    // In a view 300 units wide, 100 units of overshoot halve the step: 1 / (1 +
                    // 100 * 3 / 300) = 0.5.
                    float size = a == 0 ? vb.width : vb.height;
                    delta[a] *= 1.0f / (1.0f + std::abs(over[a]) * 3 / std::max(size, 1.0f));
                }
        }
    }
    moveContent(delta);
    if (movementType == ScrollMovement::Clamped) moveContent(overshoot());
    // The floor avoids dividing by a zero frame time; keeping half of the old velocity evens out
    // jumps between single events.
    float dt = std::max(engine().time().unscaledDeltaTime(), 1e-3f);
    velocity_ = glm::mix(velocity_, delta / dt, 0.5f);
}

void ScrollRect::onEndDrag(const PointerEventData&) {
    dragging_ = false;
    if (!inertia) velocity_ = {0, 0};
}

// With only horizontal scrolling on, the wheel's vertical delta drives the sideways move.
void ScrollRect::onScroll(const PointerEventData&, Vec2 delta) {
    // Wheel up shows what is above: the content moves down.
    Vec2 d{horizontal && !vertical ? delta.y * scrollSensitivity : delta.x * scrollSensitivity,
           vertical ? -delta.y * scrollSensitivity : 0};
    moveContent(d);
    // Elastic content is held at the edge here too, so a wheel step leaves no overshoot to spring
    // back.
    if (movementType != ScrollMovement::Unrestricted) moveContent(overshoot());
}

void ScrollRect::updateMotion(float dt) {
    if (dragging_ || dt <= 0 || !content) return;
    Vec2 over = movementType == ScrollMovement::Unrestricted ? Vec2(0) : overshoot();
    Vec2 step{0, 0};
    for (int a = 0; a < 2; ++a) {
        if (movementType == ScrollMovement::Elastic && std::abs(over[a]) > 0.01f) {
            // Spring back: most of the overshoot is gone after `elasticity` seconds.
            float k = 1 - std::exp(-dt * 4.6f / std::max(elasticity, 1e-3f));
            // With dt 0.02 and elasticity 0.1, k is 1 - exp(-0.92), about 0.6 of what is left.
            step[a] = over[a] * k;
            velocity_[a] = 0;
        } else if (inertia && velocity_[a] != 0) {
            // The power of dt makes the slowdown independent of the frame rate: 0.135 leaves about
            // 37% after half a second. The cut-off below 1 unit per second ends a decay that would
            // otherwise trail on.
            velocity_[a] *= std::pow(decelerationRate, dt);
            if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
            step[a] = velocity_[a] * dt;
        }
    }
    if (step != Vec2(0)) moveContent(step);
    if (movementType == ScrollMovement::Clamped) {
        Vec2 o = overshoot();
        if (o != Vec2(0)) {
            // Reaching an edge ends the motion on both axes.
            moveContent(o);
            velocity_ = {0, 0};
        }
    }
}

float ScrollRect::verticalNormalizedPosition() const {
    refreshLayout();
    Rect cb, vb;
    if (!bounds(cb, vb) || cb.height <= vb.height) return 0;
    // Content 300 high in a view of 100, with its bottom 50 below the view's, gives 50 / 200 =
    // 0.25. The clamp hides elastic overshoot.
    return std::clamp((vb.y - cb.y) / (cb.height - vb.height), 0.0f, 1.0f);
}

void ScrollRect::setVerticalNormalizedPosition(float t) {
    refreshLayout();
    Rect cb, vb;
    if (!bounds(cb, vb) || cb.height <= vb.height) return;
    float targetY = vb.y - std::clamp(t, 0.0f, 1.0f) * (cb.height - vb.height);
    // Has no effect while `vertical` is off. velocity_ is left alone, so running inertia carries
    // on from the new place; stopMovement() ends it.
    moveContent({0, targetY - cb.y});
}

float ScrollRect::horizontalNormalizedPosition() const {
    refreshLayout();
    Rect cb, vb;
    if (!bounds(cb, vb) || cb.width <= vb.width) return 0;
    return std::clamp((vb.x - cb.x) / (cb.width - vb.width), 0.0f, 1.0f);
}

void ScrollRect::setHorizontalNormalizedPosition(float t) {
    refreshLayout();
    Rect cb, vb;
    if (!bounds(cb, vb) || cb.width <= vb.width) return;
    float targetX = vb.x - std::clamp(t, 0.0f, 1.0f) * (cb.width - vb.width);
    moveContent({targetX - cb.x, 0});
}

void ScrollRect::onEnable() {
    if (auto* ui = engine().system<UiSystem>()) ui->addScrollRect(*this);
}
void ScrollRect::onDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
    if (auto* ui = engine().system<UiSystem>()) ui->removeScrollRect(*this);
}

}  // namespace sl
