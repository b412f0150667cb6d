/*
 * Connects Pose slots to scene transforms: bind() looks bones up and captures their rest poses,
 * apply() writes the blended result and restore() writes the rest values. bones_ runs parallel to
 * the slots of pose_, so the two must grow and be cleared together.
 */
#include "engine/anim/RigBinding.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sl {
namespace {

// Searches depth first: a child's whole subtree is tried before its next sibling, so a deep match
// in an earlier branch beats a shallow one in a later branch.
Transform* findByName(Transform& t, const std::string& name) {
    for (Transform* c : t.children()) {
        if (c->gameObject().name() == name) return c;
        if (Transform* found = findByName(*c, name)) return found;
    }
    return nullptr;
}

void write(Transform& t, const BonePose& b) {
    if (t.localPosition() != b.position) t.setLocalPosition(b.position);
    if (t.localRotation() != b.rotation) t.setLocalRotation(b.rotation);
    if (t.localScale() != b.scale) t.setLocalScale(b.scale);
}

}  // namespace

Transform* RigBinding::resolve(Transform& root, const std::string& path) {
    if (path.empty()) return &root;
    if (Transform* t = root.find(path)) return t;
    // Only bare names fall back to the search; a path with '/' must match exactly as given.
    if (path.find('/') == std::string::npos) return findByName(root, path);
    return nullptr;
}

void RigBinding::bind(Transform& root, const AnimationClip& clip) {
    pose_.bind(clip, [&](const std::string& path, BonePose& rest) {
        Transform* t = resolve(root, path);
        if (!t) {
            if (reportedMissing_.insert(path).second)
                Log::warning("animation on '" + root.path() + "': clip '" + clip.name + "' animates bone '" + path +
                             "', which is not under it");
            return false;
        }
        rest = {t->localPosition(), t->localRotation(), t->localScale()};
        // Pushed only on success, just before Pose adds the matching slot, which keeps both
        // indices equal.
        bones_.push_back(t);
        return true;
    });
}

void RigBinding::reset() {
    pose_.forget();
    bones_.clear();
    reportedMissing_.clear();
}

void RigBinding::apply() {
    for (int i = 0; i < pose_.boneCount(); ++i)
        if (Transform* t = bones_[size_t(i)].get()) write(*t, pose_.bone(i));
}

void RigBinding::restore() {
    for (int i = 0; i < pose_.boneCount(); ++i)
        if (Transform* t = bones_[size_t(i)].get()) write(*t, pose_.rest(i));
}

}  // namespace sl
