#pragma once
// The geometry of one collision shape, centred on its own local origin. Sizes are final (any
// object scale already applied), so the physics layer never sees a transform scale.
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/MeshShape.h"

namespace sl {

struct ShapeDef {
    enum class Type { Box, Sphere, Capsule, Mesh };

    Type type = Type::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};     // box
    float radius = 0.5f;                    // sphere, capsule
    float height = 2.0f;                    // capsule, tip to tip
    int axis = 1;                           // capsule: 0 X, 1 Y, 2 Z
    std::shared_ptr<const MeshShape> mesh;  // mesh
    Vec3 meshScale{1, 1, 1};                // mesh: applied to its vertices
    bool convex = false;                    // mesh: collide as its convex hull

    static ShapeDef box(const Vec3& halfExtents);
    static ShapeDef sphere(float radius);
    static ShapeDef capsule(float radius, float height, int axis = 1);
    static ShapeDef triangleMesh(std::shared_ptr<const MeshShape> mesh, const Vec3& scale = Vec3(1),
                                 bool convex = false);

    /// Solid volume in m³ (the bounding box for meshes), used to share a body's mass.
    float volume() const;
    /// Diagonal inertia about the local axes of a solid of this shape and `mass`.
    Vec3 inertia(float mass) const;
    /// Half size of the local bounding box.
    Vec3 localHalfSize() const;
};

}  // namespace sl
