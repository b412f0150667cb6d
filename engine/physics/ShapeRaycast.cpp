/*
 * Finds where a segment first enters a box, sphere or capsule, and the outward normal there. The
 * box intersects three slabs; the sphere and the capsule reduce to quadratics solved by a shared
 * helper. The work is done in double precision and narrowed at the end, and t and normal are
 * written only on a hit.
 */
#include "engine/physics/ShapeRaycast.h"

#include <algorithm>
#include <cmath>

namespace sl::shape_ray {
namespace {

// Smallest root in [0, 1] of a t^2 + 2 b t + c = 0 with the origin outside (c > 0).
bool entry(double a, double b, double c, double& t) {
    // This also drops rays with no length, which would divide by zero. For a unit sphere, origin x
    // = -3 and delta x = 4, a = 16, b = -12 and c = 8 give t = (12 - 4) / 16 = 0.5.
    if (c <= 0 || a <= 1e-18) return false;
    double disc = b * b - a * c;
    if (disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    return t >= 0 && t <= 1;
}

}  // namespace

bool box(const Vec3& origin, const Vec3& delta, const Vec3& half, float& t, Vec3& normal) {
    double enter = -1e30, leave = 1e30;
    int axis = -1;
    double sign = 0;
    for (int k = 0; k < 3; ++k) {
        double o = origin[k], d = delta[k], h = half[k];
        if (std::abs(d) < 1e-18) {
            // A ray parallel to this slab either misses outright or is not limited by it.
            if (o < -h || o > h) return false;
            continue;
        }
        double t0 = (-h - o) / d, t1 = (h - o) / d;
        double s = -1;  // entering through the -h face
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // The latest entry over the three slabs is where the ray enters the box, so that axis
        // supplies the normal.
        if (t0 > enter) {
            enter = t0;
            axis = k;
            sign = s;
        }
        leave = std::min(leave, t1);
        // Leaving one slab before entering another means the ray passes the box by.
        if (enter > leave) return false;
    }
    if (axis < 0 || enter < 0 || enter > 1) return false;  // inside, or beyond the ray
    t = float(enter);
    normal = Vec3(0);
    normal[axis] = float(sign);
    return true;
}

bool sphere(const Vec3& origin, const Vec3& delta, float radius, float& t, Vec3& normal) {
    glm::dvec3 o(origin), d(delta);
    double hit;
    if (!entry(glm::dot(d, d), glm::dot(o, d), glm::dot(o, o) - double(radius) * radius, hit))
        return false;
    t = float(hit);
    normal = Vec3(glm::normalize(o + d * hit));
    return true;
}

bool capsule(const Vec3& origin, const Vec3& delta, float radius, float height, int axis, float& t,
             Vec3& normal) {
    double r = radius, half = std::max(0.0, double(height) * 0.5 - r);
    glm::dvec3 o(origin), d(delta);
    // Inside: the origin is within `r` of the core segment.
    glm::dvec3 onAxis(0);
    onAxis[axis] = std::clamp(o[axis], -half, half);
    if (glm::length(o - onAxis) <= r) return false;
    // Any value above 1 means no hit yet, as real hits lie in [0, 1].
    double best = 2;
    glm::dvec3 bestNormal(0);
    // The side: a cylinder around the axis, between the caps.
    glm::dvec3 op = o, dp = d;
    op[axis] = 0;
    dp[axis] = 0;
    double side;
    if (entry(glm::dot(dp, dp), glm::dot(op, dp), glm::dot(op, op) - r * r, side)) {
        double along = o[axis] + d[axis] * side;
        // The cylinder is treated as endless, so a hit beyond the straight part is dropped and
        // left to the caps.
        if (along >= -half && along <= half) {
            best = side;
            bestNormal = glm::normalize(op + dp * side);
        }
    }
    // The two caps.
    for (double end : {-half, half}) {
        glm::dvec3 c(0);
        c[axis] = end;
        glm::dvec3 oc = o - c;
        double cap;
        // Each cap is tested as a whole sphere. Its buried half cannot win, because the ray must
        // enter the capsule's surface earlier.
        if (entry(glm::dot(d, d), glm::dot(oc, d), glm::dot(oc, oc) - r * r, cap) && cap < best) {
            best = cap;
            bestNormal = glm::normalize(oc + d * cap);
        }
    }
    if (best > 1) return false;
    t = float(best);
    normal = Vec3(bestNormal);
    return true;
}

}  // namespace sl::shape_ray
