/*
 * Keeps ribbon points in a fixed ring where each links to its predecessor, so several strips share
 * one buffer. A caller continues a strip by passing back the index addPoint() returned, or starts
 * one with a negative index. version_ rises with each stored point and each clear, so a reader can
 * notice changes.
 */
#include "engine/render/StripRenderer.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/RenderRegistration.h"

namespace sl {

SL_REGISTER_COMPONENT(StripRenderer) {
    t.field("width", &StripRenderer::width)
        .field("color", &StripRenderer::color)
        .field("maxPoints", &StripRenderer::maxPoints)
        .field("groundOffset", &StripRenderer::groundOffset)
        .field("minDistance", &StripRenderer::minDistance)
        .field("material", &StripRenderer::material)
        .handler("Clear", &StripRenderer::clear);
}

void StripRenderer::onEnable() { render_detail::join(*this, &RenderLists::strips); }
void StripRenderer::onDisable() { render_detail::leave(*this, &RenderLists::strips); }

int StripRenderer::addPoint(const Vec3& position, const Vec3& normal, float intensity, int lastIndex) {
    // Changing maxPoints empties the ring, so the caller's old index no longer means anything.
    if (points_.size() != size_t(std::max(2, maxPoints))) {
        points_.assign(size_t(std::max(2, maxPoints)), Point{});
        next_ = 0;
        lastIndex = -1;
    }
    Point* prev = (lastIndex >= 0 && size_t(lastIndex) < points_.size() && points_[size_t(lastIndex)].used)
                      ? &points_[size_t(lastIndex)]
                      : nullptr;
    // Too short a step stores nothing; the unchanged index lets the strip continue later from the
    // same point.
    if (prev && glm::distance(prev->position, position) < minDistance) return lastIndex;
    float nl = glm::length(normal);
    Vec3 n = nl > 1e-6f ? normal / nl : Vec3(0, 1, 0);
    int index = next_;
    next_ = (next_ + 1) % int(points_.size());
    if (prev == &points_[size_t(index)]) prev = nullptr;  // the ring wrapped onto it
    // Reusing the oldest slot: whatever continued from it now starts a fresh strip.
    for (Point& p : points_)
        if (p.previous == index) p.previous = -1;
    Point& pt = points_[size_t(index)];
    pt.position = position + n * groundOffset;
    pt.normal = n;
    pt.intensity = std::clamp(intensity, 0.0f, 1.0f);
    pt.previous = prev ? lastIndex : -1;
    pt.used = true;
    // A first point has no direction yet, so +Z serves until the second point rewrites its edges.
    Vec3 dir = prev ? pt.position - prev->position : Vec3(0, 0, 1);
    Vec3 side = glm::cross(n, dir);
    float sl = glm::length(side);
    // With normal +Y, direction +Z and width 0.2, side is (0.1, 0, 0). Movement along the normal
    // gives no side, hence the X fallback.
    side = sl > 1e-6f ? side / sl * (width * 0.5f) : Vec3(width * 0.5f, 0, 0);
    pt.left = pt.position - side;
    pt.right = pt.position + side;
    // A strip start takes the direction of its first segment.
    if (prev && prev->previous < 0) {
        prev->left = prev->position - side;
        prev->right = prev->position + side;
    }
    ++version_;
    return index;
}

void StripRenderer::clear() {
    // The ring keeps its size, and an old index that meets an unused slot starts a new strip.
    for (Point& p : points_) p = Point{};
    next_ = 0;
    ++version_;
}

int StripRenderer::segmentCount() const {
    int n = 0;
    // A strip's first point has no predecessor, so four linked points count as three segments.
    for (const Point& p : points_)
        if (p.used && p.previous >= 0) ++n;
    return n;
}

}  // namespace sl
