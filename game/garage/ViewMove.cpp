/*
 * Stateless maths for camera moves: an easing curve and an interpolation that swings around the
 * origin.
 */
#include "game/garage/ViewMove.h"

#include <algorithm>
#include <cmath>

// Maps 0 to 0, pi / 2 to 0.5 and pi to 1.
float ViewMove::Ease(float t) { return (1.0f - std::cos(t)) * 0.5f; }

sl::Vec3 ViewMove::Slerp(const sl::Vec3& a, const sl::Vec3& b, float t) {
    // Here t is a fraction from 0 to 1, not Ease's angle.
    t = std::clamp(t, 0.0f, 1.0f);
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    sl::Vec3 da = a / la, db = b / lb;
    // Rounding can push the product just past 1, where acos gives NaN.
    float cosAngle = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    sl::Vec3 dir;
    // Avoids dividing by a sine near zero.
    if (angle < 1e-4f) {
        dir = glm::normalize(da + (db - da) * t);
    } else if (angle > 3.14159f - 1e-3f) {
        // Opposite points: any great circle will do; turn about an axis across a.
        sl::Vec3 axis = glm::normalize(glm::cross(da, std::abs(da.y) < 0.9f ? sl::Vec3(0, 1, 0) : sl::Vec3(1, 0, 0)));
        dir = glm::normalize(da * std::cos(angle * t) + glm::cross(axis, da) * std::sin(angle * t));
    } else {
        float s = std::sin(angle);
        dir = da * (std::sin((1 - t) * angle) / s) + db * (std::sin(t * angle) / s);
    }
    return dir * (la + (lb - la) * t);
}
