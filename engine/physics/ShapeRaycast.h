#pragma once
// Internal to engine/physics: exact ray tests against the primitive shapes, in the shape's own
// frame. The ray is origin + t * delta for t in [0, 1]; rays starting inside a shape miss it.
#include "engine/core/Math.h"

namespace sl::shape_ray {

/// Box of half size `half` around the origin.
bool box(const Vec3& origin, const Vec3& delta, const Vec3& half, float& t, Vec3& normal);
/// Sphere of `radius` around the origin.
bool sphere(const Vec3& origin, const Vec3& delta, float radius, float& t, Vec3& normal);
/// Capsule along `axis` (0 X, 1 Y, 2 Z), total length `height`, around the origin.
bool capsule(const Vec3& origin, const Vec3& delta, float radius, float height, int axis, float& t,
             Vec3& normal);

}  // namespace sl::shape_ray
