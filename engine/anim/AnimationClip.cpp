/*
 * Answers questions about a clip at a time or over a span of time: sampled keys, root motion,
 * events passed and curve values. The functions keep no playback state, so the caller owns the
 * clock and passes both ends of a span. Spans are in normalised time and may run past 1 on a
 * looping clip, where they are split or repeated loop by loop; sampling itself works in clip
 * seconds.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace sl {
namespace {

// Bounds the work of one query when a caller passes an absurd time span (a stalled frame of
// minutes on a short loop): past this many loops the remainder is skipped.
constexpr int kMaxLoopsPerQuery = 10000;

// Index of the first key later than `t`; the keys must be sorted by time. Both callers have
// already returned for times at or beyond the end keys, so keys i - 1 and i exist.
template <class Key>
size_t upperKey(const std::vector<Key>& keys, float t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float x, const Key& k) { return x < k.time; });
    return size_t(it - keys.begin());
}

}  // namespace

Vec3 AnimationClip::sample(const std::vector<Vec3Key>& keys, float t) {
    if (keys.empty()) return Vec3(0);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = upperKey(keys, t);
    const Vec3Key& a = keys[i - 1];
    const Vec3Key& b = keys[i];
    float span = b.time - a.time;
    // Between keys at 1 s and 3 s, t = 1.5 gives s = 0.25.
    float s = span > 0 ? (t - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * s;
}

Quat AnimationClip::sample(const std::vector<QuatKey>& keys, float t) {
    if (keys.empty()) return Quat(1, 0, 0, 0);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = upperKey(keys, t);
    const QuatKey& a = keys[i - 1];
    const QuatKey& b = keys[i];
    float span = b.time - a.time;
    float s = span > 0 ? (t - a.time) / span : 1.0f;
    return glm::normalize(glm::slerp(a.value, b.value, s));  // glm::slerp takes the short arc
}

float AnimationClip::timeAt(float n) const {
    // With length 4, n = 2.25 gives 1 s. A looping clip at exactly n = 1 gives 0, not its length.
    if (loop) return (n - std::floor(n)) * length;
    return std::clamp(n, 0.0f, 1.0f) * length;
}

Vec3 AnimationClip::rootPositionAt(float t) const {
    return rootPosition.empty() ? Vec3(0) : sample(rootPosition, t) - rootPosition.front().value;
}

Quat AnimationClip::rootRotationAt(float t) const {
    if (rootRotation.empty()) return Quat(1, 0, 0, 0);
    return glm::normalize(glm::inverse(rootRotation.front().value) * sample(rootRotation, t));
}

RootMotionDelta AnimationClip::rootMotion(float n0, float n1) const {
    RootMotionDelta total;
    // Written as a negated comparison so that a NaN end also yields no motion.
    if (!hasRootMotion() || !(n1 > n0)) return total;
    auto segment = [this](float ta, float tb) {
        Quat qa = rootRotationAt(ta);
        Quat inv = glm::inverse(qa);
        // The inverse rotation turns the displacement into the root's own frame at `ta`, so the
        // caller can apply it whatever way the object faces.
        return RootMotionDelta{inv * (rootPositionAt(tb) - rootPositionAt(ta)),
                               glm::normalize(inv * rootRotationAt(tb))};
    };
    if (!loop) {
        float a = std::clamp(n0, 0.0f, 1.0f), b = std::clamp(n1, 0.0f, 1.0f);
        return b > a ? segment(a * length, b * length) : total;
    }
    float a = n0;
    for (int guard = 0; a < n1 && guard < kMaxLoopsPerQuery; ++guard) {
        float cycle = std::floor(a);
        float b = std::min(n1, cycle + 1.0f);
        // A span of 0.75 to 2.25 becomes 0.75 to 1, 0 to 1 and 0 to 0.25. The end is taken
        // relative to `cycle`, not through timeAt, which would wrap a full loop's end to 0 and
        // lose its motion.
        RootMotionDelta seg = segment((a - cycle) * length, (b - cycle) * length);
        // Position first: the segment's offset is in the frame reached before this segment's own
        // turn.
        total.position += total.rotation * seg.position;
        total.rotation = glm::normalize(total.rotation * seg.rotation);
        a = b;
    }
    return total;
}

void AnimationClip::forEachEvent(float n0, float n1, bool includeStart,
                                 const std::function<void(const ClipEvent&)>& fn) const {
    if (events.empty() || n1 < n0) return;
    auto inRange = [&](float t, float lo, float hi) {
        // The open start keeps an event on the border of two consecutive spans from firing in
        // both.
        return (t > lo || (includeStart && t >= lo)) && t <= hi;
    };
    if (!loop) {
        float a = std::clamp(n0, 0.0f, 1.0f), b = std::clamp(n1, 0.0f, 1.0f);
        for (const ClipEvent& e : events)
            if (inRange(e.normalizedTime, a, b)) fn(e);
        return;
    }
    // An event at 1 and one at 0 are the same instant of a loop; both keep their own slot, so
    // each fires once per pass. Loops are walked from the first one the span touches.
    double k0 = std::floor(double(n0)) - 1, k1 = std::floor(double(n1));
    // Starting one loop early matters with includeStart: for n0 = 2, an event at 1 in loop 1 also
    // lands on 2. Past the cap the earliest loops are dropped here, whereas rootMotion drops the
    // latest.
    k0 = std::max(k0, k1 - kMaxLoopsPerQuery);
    for (double k = k0; k <= k1; ++k)
        for (const ClipEvent& e : events)
            if (inRange(float(k + e.normalizedTime), n0, n1)) fn(e);
}

bool AnimationClip::curveValue(const std::string& curveName, float t, float& value) const {
    for (const ClipCurve& c : curves)
        if (c.name == curveName) {
            // `value` is written only on a match, so a caller's default survives a miss.
            value = c.curve.evaluate(t);
            return true;
        }
    return false;
}

}  // namespace sl
