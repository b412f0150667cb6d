/*
 * Stores a capsule as radius, tip-to-tip height and axis, and scales them on demand in shapeDef().
 * Each setter brings its input into range, where one applies, before shapeChanged() tells the
 * world.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"

namespace sl {

SL_REGISTER_COMPONENT(CapsuleCollider) {
    t.base<Collider>()
        .property("center", &CapsuleCollider::center, &CapsuleCollider::setCenter)
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
}

void CapsuleCollider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = std::abs(radius);
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = std::abs(height);
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // Keeps the axis usable as an index into the scale vector.
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

ShapeDef CapsuleCollider::shapeDef(const Vec3& scale) const {
    // The radius follows the larger of the two axes across the capsule.
    float across = 0;
    // With direction 1 and scale (2, 3, 1), across is 2, so radius 0.5 becomes 1 and height 2
    // becomes 6.
    for (int k = 0; k < 3; ++k)
        if (k != direction_) across = std::max(across, scale[k]);
    return ShapeDef::capsule(radius_ * across, height_ * scale[direction_], direction_);
}

}  // namespace sl
