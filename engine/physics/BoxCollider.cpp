/*
 * Keeps a box as full edge lengths and hands the world scaled half extents. Each setter ends in
 * shapeChanged().
 */
#include "engine/physics/BoxCollider.h"

#include "engine/content/Registry.h"

namespace sl {

SL_REGISTER_COMPONENT(BoxCollider) {
    t.base<Collider>()
        .property("center", &BoxCollider::center, &BoxCollider::setCenter)
        .property("size", &BoxCollider::size, &BoxCollider::setSize);
}

void BoxCollider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 size) {
    size_ = glm::abs(size);
    shapeChanged();
}

ShapeDef BoxCollider::shapeDef(const Vec3& scale) const {
    // Size (2, 4, 6) at scale 1 becomes (1, 2, 3).
    return ShapeDef::box(size_ * 0.5f * scale);
}

}  // namespace sl
