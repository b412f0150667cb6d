#pragma once
// The eased camera moves of the garage and free-mode views: t runs 0..pi and the move follows
// (1 - cos t) / 2, so it starts and ends at rest.
#include "engine/core/Math.h"

class ViewMove {
public:
    static float Ease(float t);
    /// Spherical interpolation of two points as seen from the origin: the direction turns on
    /// the great circle while the length goes linearly (straight line when either is ~0).
    static sl::Vec3 Slerp(const sl::Vec3& a, const sl::Vec3& b, float t);
};
