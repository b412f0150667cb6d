#pragma once
// Weighted blend of clip samples over a set of bone slots. Each slot has a rest value (the bone's
// local pose when it was bound); a channel that a sampled clip does not animate contributes the
// rest value with that clip's weight, so fading out of a clip returns its bones to rest.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace sl {

struct BonePose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};

class PoseBlend {
public:
    /// Finds a bone by path and gives its rest pose; false when the bone does not exist.
    using RestResolver = std::function<bool(const std::string& path, BonePose& rest)>;

    /// Gives the tracks of `clip` their slots, adding slots for bones not seen yet. A clip must
    /// stay alive while bound; forget() drops every binding (keeps no slots).
    void bind(const AnimationClip& clip, const RestResolver& resolve);
    bool isBound(const AnimationClip& clip) const { return trackSlots_.count(&clip) != 0; }
    void forget();

    int boneCount() const { return int(slots_.size()); }
    const std::string& path(int slot) const { return slots_[size_t(slot)].path; }
    const BonePose& rest(int slot) const { return slots_[size_t(slot)].rest; }

    /// Starts a new blend.
    void begin();
    /// Adds a bound clip sampled at clip seconds `time` (null: the rest pose) with `weight`.
    void add(const AnimationClip* clip, float time, float weight);
    /// Ends the blend: every slot holds the weighted mean (rest where nothing was added).
    void end();
    /// Blended local pose of a slot (valid after end()).
    const BonePose& bone(int slot) const { return slots_[size_t(slot)].out; }

private:
    struct Slot {
        std::string path;
        BonePose rest, out;
        Vec3 position{0}, scale{0};
        Vec4 rotation{0};
        float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
    };

    std::vector<Slot> slots_;
    std::unordered_map<std::string, int> slotByPath_;  // -1: the bone is missing
    std::unordered_map<const AnimationClip*, std::vector<int>> trackSlots_;
    float total_ = 0;
};

}  // namespace sl
