/*
 * Response curve sampling: the constructor puts the keys in time order once, and evaluate relies
 * on that order to find the two keys around a time by binary search.
 */
#include "engine/core/Curve.h"

#include <algorithm>

namespace sl {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    float slope = (t1 != t0) ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::smooth(const std::vector<std::pair<float, float>>& points) {
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < points.size(); ++i) {
        // Each tangent is the slope between the neighbouring points, one-sided at the ends: (0,0),
        // (1,2), (3,3) get 2, 1 and 0.5.
        size_t a = i == 0 ? i : i - 1;
        size_t b = i + 1 < points.size() ? i + 1 : i;
        float dt = points[b].first - points[a].first;
        float slope = dt != 0 ? (points[b].second - points[a].second) / dt : 0.0f;
        keys.push_back({points[i].first, points[i].second, slope, slope});
    }
    return Curve(std::move(keys));
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The two clamps above keep t between the first and last key, so the search returns neither
    // begin nor end and it - 1 exists.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const CurveKey& k) { return x < k.time; });
    const CurveKey& k1 = *it;
    const CurveKey& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, so they are scaled by dt.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace sl
