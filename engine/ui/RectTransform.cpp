/*
 * Converts between anchored sizes, the local rectangle and screen pixels. The world matrix maps
 * local units straight to pixels, so the screen queries use it forwards for corners and inverted
 * for hits. They depend on rect_, which setSize() also refreshes.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"

namespace sl {

SL_REGISTER_COMPONENT(RectTransform) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
}

void RectTransform::setSize(Vec2 size) {
    // Anchors already contribute their share of the parent: stretched across 800 units, a width of
    // 700 needs a delta of -100.
    sizeDelta = size - (anchorMax - anchorMin) * parentSize_;
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    // Read before the anchors change; anchoredPosition and pivot are left as they are.
    Vec2 size{rect_.width, rect_.height};
    anchorMin = min;
    anchorMax = max;
    setSize(size);
}

void RectTransform::screenCorners(Vec2 out[4]) const {
    const Mat4& m = transform().localToWorldMatrix();
    const Rect& r = rect_;
    Vec2 local[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vec2(m * Vec4(local[i], 0, 1));
}

Rect RectTransform::screenRect() const {
    Vec2 c[4];
    screenCorners(c);
    // Starting from a real corner keeps the origin out of the bounds; a rotated rectangle yields
    // its enclosing box.
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::screenToLocal(Vec2 screen, Vec2& local) const {
    const Mat4& m = transform().localToWorldMatrix();
    // The 2D part of the world matrix (the canvas plane), inverted.
    glm::mat2 a{Vec2(m[0]), Vec2(m[1])};
    // Zero scale on either axis makes this zero, and the matrix then has no inverse.
    float det = glm::determinant(a);
    if (std::abs(det) < 1e-12f) return false;
    // Undoes the translation first, then rotation and scale.
    local = glm::inverse(a) * (screen - Vec2(m[3]));
    return true;
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    Vec2 p;
    if (!screenToLocal(screen, p)) return false;
    // Tested in local space, so rotation is respected; the edges count as inside.
    return p.x >= rect_.x && p.x <= rect_.xMax() && p.y >= rect_.y && p.y <= rect_.yMax();
}

}  // namespace sl
