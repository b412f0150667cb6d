/*
 * Computes rectangles from the root canvas down. layoutCanvas() places the root and gives it a
 * rectangle centred on its origin, then layoutChildren() recurses, with each parent finished
 * before its children are measured. Every rect transform remembers the position written to it, and
 * the next pass compares against that to notice moves made from outside.
 */
#include "engine/ui/UiLayout.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace sl {

void UiLayout::layoutCanvas(Canvas& canvas, Vec2 screen) {
    float s = canvas.scaleFactorFor(screen);
    Transform& t = canvas.transform();
    // Canvas units to screen pixels: world positions below a canvas read in screen pixels.
    // Only real changes are written: each write marks the whole subtree's poses dirty.
    Vec3 centre{screen.x / 2, screen.y / 2, 0};
    if (t.position() != centre) t.setPosition(centre);
    if (t.rotation() != Quat(1, 0, 0, 0)) t.setRotation(Quat(1, 0, 0, 0));
    if (t.localScale() != Vec3(s)) t.setLocalScale(Vec3(s));
    // Example: a 1920 x 1080 screen at scale 1.5 gives a canvas of 1280 x 720 units, with its
    // rectangle starting at (-640, -360).
    Vec2 size = screen / s;
    Rect rect{-size.x / 2, -size.y / 2, size.x, size.y};
    if (auto* rt = canvas.gameObject().getComponent<RectTransform>()) {
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = size;
        rt->anchoredPosition = {0, 0};
        rt->rect_ = rect;
        rt->parentSize_ = size;
        rt->writtenPosition_ = t.localPosition();
        rt->laidOut_ = true;
    }
    layoutChildren(t, rect);
}

void UiLayout::layoutChildren(Transform& parent, const Rect& parentRect) {
    GameObject& owner = parent.gameObject();
    Rect rect = parentRect;
    if (auto* self = owner.getComponent<RectTransform>()) {
        if (auto* slider = owner.getComponent<Slider>()) slider->applyLayout();
        if (auto* group = owner.getComponent<LayoutGroup>(); group && group->enabled()) {
            group->arrange(*self);
            rect = self->rect();  // a group that fits its content may have resized it
        }
    }
    for (Transform* child : parent.children()) {
        RectTransform* rt = child->gameObject().getComponent<RectTransform>();
        Rect childRect;
        if (rt) {
            Vec3 local = child->localPosition();
            // Someone moved the transform since the last pass: the move is the widget's.
            if (rt->laidOut_ && local != rt->writtenPosition_)
                rt->anchoredPosition += Vec2(local - rt->writtenPosition_);
            Vec2 pmin{rect.x, rect.y};
            Vec2 psize{rect.width, rect.height};
            Vec2 amin = pmin + rt->anchorMin * psize;
            Vec2 amax = pmin + rt->anchorMax * psize;
            // Example: parent {-100, -50, 200, 100}, anchors (0, 0) to (1, 0), sizeDelta (-20,
            // 30), pivot (0.5, 0) and anchoredPosition (0, 5) give size (180, 30) and pivot
            // position (0, -45).
            Vec2 size = (amax - amin) + rt->sizeDelta;
            Vec2 pivotPos = amin + (amax - amin) * rt->pivot + rt->anchoredPosition;
            Vec3 written{pivotPos.x, pivotPos.y, local.z};
            if (written != local) child->setLocalPosition(written);
            // Read back after the write, so the next pass compares against exactly what the
            // transform holds.
            rt->writtenPosition_ = child->localPosition();
            rt->laidOut_ = true;
            rt->parentSize_ = psize;
            rt->rect_ = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
            childRect = rt->rect_;
        } else {
            Vec3 p = child->localPosition();
            // The same area seen from the child's origin, hence the subtracted offset.
            childRect = {rect.x - p.x, rect.y - p.y, rect.width, rect.height};
        }
        layoutChildren(*child, childRect);
    }
}

}  // namespace sl
