#pragma once
// View-frustum planes from a view-projection matrix, for culling bounding spheres and boxes.
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace sl {

class Frustum {
public:
    /// Planes of a GL-style clip space (−w ≤ x, y, z ≤ w).
    explicit Frustum(const Mat4& viewProj);
    /// False only when the sphere is wholly outside one plane.
    bool intersectsSphere(const Vec3& center, float radius) const;
    bool intersectsBox(const Bounds& b) const;

private:
    Vec4 planes_[6];  // xyz inward normal, w distance
};

}  // namespace sl
