#pragma once
// A keyframed clip: per-bone tracks of local position, rotation and scale, float curves that the
// animator exports as parameters, an optional root track whose motion is handed out as deltas
// instead of being written to a bone, and events at normalised times that call handlers by name.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"

namespace sl {

struct Vec3Key {
    float time = 0;  // seconds
    Vec3 value{0};
};

struct QuatKey {
    float time = 0;  // seconds
    Quat value{1, 0, 0, 0};
};

/// Keys of one bone; an empty channel is not animated by the clip.
struct BoneTrack {
    std::string path;  // relative to the animated object ("" is the object itself)
    std::vector<Vec3Key> position;
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> scale;
};

struct ClipCurve {
    std::string name;  // the animator parameter it drives ("FootstepCurve")
    Curve curve;       // over clip seconds
};

struct ClipEvent {
    float normalizedTime = 0;  // 0..1 of the clip
    std::string handler;       // method name registered on a component type
    HandlerArg arg;            // optional argument (int, float or string)
};

/// Motion of the root between two times: position in the root's frame at the first time.
struct RootMotionDelta {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

class AnimationClip {
public:
    std::string name;  // last part of its resource path ("walk"); what players look clips up by
    float length = 1;  // seconds, > 0
    bool loop = false;
    std::vector<BoneTrack> tracks;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  // sorted by normalised time
    std::vector<Vec3Key> rootPosition;
    std::vector<QuatKey> rootRotation;

    bool hasRootMotion() const { return !rootPosition.empty() || !rootRotation.empty(); }
    /// Clip seconds at an unwrapped normalised time: wrapped when looping, clamped otherwise.
    float timeAt(float normalizedTime) const;
    /// Root pose relative to the clip's start at clip seconds `t`.
    Vec3 rootPositionAt(float t) const;
    Quat rootRotationAt(float t) const;
    /// Root motion from normalised time n0 to n1 (unwrapped, n0 <= n1), composed across loops.
    RootMotionDelta rootMotion(float n0, float n1) const;
    /// Calls `fn` for every event passed from n0 to n1 (unwrapped, n0 <= n1): times in
    /// (n0, n1], or [n0, n1] with `includeStart`; once per loop when looping, once otherwise.
    void forEachEvent(float n0, float n1, bool includeStart,
                      const std::function<void(const ClipEvent&)>& fn) const;
    /// Value of the named curve at clip seconds `t`; false when the clip has no such curve.
    bool curveValue(const std::string& curveName, float t, float& value) const;

    /// Linear interpolation of keys at `t`, holding the end keys outside them.
    static Vec3 sample(const std::vector<Vec3Key>& keys, float t);
    /// Spherical interpolation of keys at `t`, holding the end keys outside them.
    static Quat sample(const std::vector<QuatKey>& keys, float t);
};

}  // namespace sl
