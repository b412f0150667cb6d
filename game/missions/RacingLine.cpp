/*
 * Answers where on a chain of waypoints a position lies and what comes next. LegOf finds the
 * nearest leg, named by the index of its end point; PointAhead takes that index, and SpeedAt and
 * NitroAt are asked with the same numbering. Nothing is remembered between calls, so progress is
 * worked out afresh from the position.
 */
#include "game/missions/RacingLine.h"

#include <algorithm>
#include <limits>

#include "engine/content/Registry.h"

SL_REGISTER_COMPONENT(RacingLine) {
    t.field("points", &RacingLine::points)
        .field("speeds", &RacingLine::speeds)
        .field("nitroFrom", &RacingLine::nitroFrom)
        .field("nitroTo", &RacingLine::nitroTo)
        .field("authorTime", &RacingLine::authorTime);
}

namespace {
constexpr float kFullThrottle = 1000;

// Parameter of the position's projection on the segment a-b, clamped to 0..1.
float Along(const sl::Vec3& a, const sl::Vec3& b, const sl::Vec3& p) {
    sl::Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Two waypoints on the same spot would divide by zero; the projection is then a itself.
    if (len2 <= 1e-6f) return 0;
    return std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}
}  // namespace

float RacingLine::SpeedAt(size_t i) const {
    // A stored speed of zero or less counts as missing.
    return i < speeds.size() && speeds[i] > 0 ? speeds[i] : kFullThrottle;
}

// With a stretch from 3 to 5, legs 4 and 5 burn nitro; leg 3 ends where the stretch begins, so the
// lower bound is exclusive.
bool RacingLine::NitroAt(size_t i) const {
    size_t n = std::min(nitroFrom.size(), nitroTo.size());
    for (size_t k = 0; k < n; ++k)
        if (int(i) > nitroFrom[k] && int(i) <= nitroTo[k]) return true;
    return false;
}

size_t RacingLine::LegOf(const sl::Vec3& position) const {
    if (points.size() < 2) return 0;
    size_t best = 1;
    float bestD = std::numeric_limits<float>::max();
    for (size_t i = 1; i < points.size(); ++i) {
        const sl::Vec3& a = points[i - 1];
        const sl::Vec3& b = points[i];
        sl::Vec3 q = a + (b - a) * Along(a, b, position);
        float d = glm::dot(position - q, position - q);
        // Ties go to the later leg, so a car at a joint heads on.
        if (d <= bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

sl::Vec3 RacingLine::PointAhead(const sl::Vec3& position, size_t leg, float ahead) const {
    if (points.empty()) return position;
    if (leg == 0 || leg >= points.size()) return points.back();
    const sl::Vec3* a = &points[leg - 1];
    sl::Vec3 at = *a + (points[leg] - *a) * Along(*a, points[leg], position);
    for (size_t i = leg; i < points.size(); ++i) {
        // With 25 m ahead, 10 m left on this leg and 20 m on the next, the result lies 15 m into
        // the next leg.
        float left = glm::length(points[i] - at);
        if (left >= ahead) return at + (points[i] - at) * (ahead / left);
        ahead -= left;
        at = points[i];
    }
    return points.back();
}
