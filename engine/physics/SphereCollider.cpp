/*
 * Stores a centre and radius, announces each change through shapeChanged, and builds the scaled
 * sphere on request.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"

namespace sl {

SL_REGISTER_COMPONENT(SphereCollider) {
    t.base<Collider>()
        .property("center", &SphereCollider::center, &SphereCollider::setCenter)
        .property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

void SphereCollider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

void SphereCollider::setRadius(float radius) {
    // A negative radius is stored as its size, so -2 becomes 2.
    radius_ = std::abs(radius);
    shapeChanged();
}

ShapeDef SphereCollider::shapeDef(const Vec3& scale) const {
    // Radius 0.5 under scale (1, 2, 3) becomes 1.5; the centre is not part of the shape.
    return ShapeDef::sphere(radius_ * std::max({scale.x, scale.y, scale.z}));
}

}  // namespace sl
