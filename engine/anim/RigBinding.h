#pragma once
// Ties the bone paths of clips to the transforms under an animated object and writes blended
// poses to them. A bone's rest pose is its local pose when first bound.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/PoseBlend.h"
#include "engine/scene/Object.h"

namespace sl {

class Transform;

class RigBinding {
public:
    /// Binds the tracks of `clip` to transforms under `root` ("" is root itself; a plain name
    /// with no '/' also matches the first descendant of that name). Missing bones are logged.
    void bind(Transform& root, const AnimationClip& clip);
    bool isBound(const AnimationClip& clip) const { return pose_.isBound(clip); }
    /// Forgets every binding and rest pose (the clip set or the hierarchy changed).
    void reset();

    PoseBlend& pose() { return pose_; }
    /// Writes the pose's bones to their transforms (those still alive; unchanged ones skipped).
    void apply();
    /// Puts every bound bone back to its rest pose.
    void restore();

    /// The transform a bone path resolves to under `root`, or null.
    static Transform* resolve(Transform& root, const std::string& path);

private:
    PoseBlend pose_;
    std::vector<Ref<Transform>> bones_;  // by pose slot
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace sl
