#include "engine/render/Frustum.h"

namespace sl {

Frustum::Frustum(const Mat4& m) {
    // Gribb-Hartmann: rows of the matrix combined; glm is column-major, so row i is m[.][i].
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;
    for (auto& p : planes_) {
        float l = glm::length(Vec3(p));
        if (l > 0) p /= l;
    }
}

bool Frustum::intersectsSphere(const Vec3& c, float r) const {
    for (const auto& p : planes_)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

bool Frustum::intersectsBox(const Bounds& b) const {
    for (const auto& p : planes_) {
        // The box corner furthest along the plane normal.
        Vec3 v(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z);
        if (glm::dot(Vec3(p), v) + p.w < 0) return false;
    }
    return true;
}

}  // namespace sl
