/*
 * Shares a triangle mesh with the physics shapes without copying it; the scale travels beside it
 * in the ShapeDef.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/content/Registry.h"

namespace sl {

SL_REGISTER_COMPONENT(MeshCollider) {
    t.base<Collider>()
        .property("mesh", &MeshCollider::mesh, &MeshCollider::setMesh)
        .property("convex", &MeshCollider::convex, &MeshCollider::setConvex);
}

// A null mesh is accepted here; buildShape() later logs it and uses an empty shape.
void MeshCollider::setMesh(std::shared_ptr<const MeshShape> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}

ShapeDef MeshCollider::shapeDef(const Vec3& scale) const {
    return ShapeDef::triangleMesh(mesh_, scale, convex_);
}

}  // namespace sl
