/*
 * Mixes the tracks of several clips into one local pose per bone. bind() turns track paths into
 * slot indices once, so sampling needs no string lookup. A blend then runs begin(), add() for each
 * clip and end(), in that order, with running sums in the slots and total_ carrying the mix
 * between the calls.
 */
#include "engine/anim/PoseBlend.h"

#include <algorithm>

namespace sl {
namespace {

Vec4 toVec4(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

// Adds q to a running quaternion sum on the sum's side of the sphere (q and -q are the same
// rotation; mixing sides would cancel them out).
void addRotation(Vec4& sum, const Quat& q, float weight, const Quat& reference) {
    Vec4 v = toVec4(q);
    // An empty sum has no side yet, so the rest rotation decides it; later samples follow the sum
    // itself.
    Vec4 ref = glm::dot(sum, sum) > 0 ? sum : toVec4(reference);
    if (glm::dot(v, ref) < 0) v = -v;
    sum += v * weight;
}

}  // namespace

void PoseBlend::bind(const AnimationClip& clip, const RestResolver& resolve) {
    std::vector<int>& map = trackSlots_[&clip];
    map.clear();
    for (const BoneTrack& track : clip.tracks) {
        auto it = slotByPath_.find(track.path);
        // A path is resolved once and its slot, or -1 for a missing bone, serves later clips too,
        // so they share the first rest pose.
        if (it == slotByPath_.end()) {
            BonePose rest;
            int slot = -1;
            if (resolve(track.path, rest)) {
                slot = int(slots_.size());
                Slot s;
                s.path = track.path;
                s.rest = s.out = rest;
                slots_.push_back(s);
            }
            it = slotByPath_.emplace(track.path, slot).first;
        }
        // A missing bone still pushes its -1, which keeps map[i] in step with clip.tracks[i].
        map.push_back(it->second);
    }
}

void PoseBlend::forget() {
    slots_.clear();
    slotByPath_.clear();
    trackSlots_.clear();
}

void PoseBlend::begin() {
    total_ = 0;
    for (Slot& s : slots_) {
        s.position = s.scale = Vec3(0);
        s.rotation = Vec4(0);
        s.positionWeight = s.rotationWeight = s.scaleWeight = 0;
    }
}

void PoseBlend::add(const AnimationClip* clip, float time, float weight) {
    if (weight <= 0) return;
    // Counted before the null and unbound exits, so that weight pulls the slots toward rest in
    // end().
    total_ += weight;
    if (!clip) return;
    auto it = trackSlots_.find(clip);
    if (it == trackSlots_.end()) return;
    const std::vector<int>& map = it->second;
    for (size_t i = 0; i < map.size() && i < clip->tracks.size(); ++i) {
        if (map[i] < 0) continue;
        Slot& s = slots_[size_t(map[i])];
        const BoneTrack& t = clip->tracks[i];
        if (!t.position.empty()) {
            s.position += AnimationClip::sample(t.position, time) * weight;
            s.positionWeight += weight;
        }
        if (!t.rotation.empty()) {
            addRotation(s.rotation, AnimationClip::sample(t.rotation, time), weight, s.rest.rotation);
            s.rotationWeight += weight;
        }
        if (!t.scale.empty()) {
            s.scale += AnimationClip::sample(t.scale, time) * weight;
            s.scaleWeight += weight;
        }
    }
}

void PoseBlend::end() {
    for (Slot& s : slots_) {
        if (total_ <= 0) {
            s.out = s.rest;
            continue;
        }
        // Whatever weight did not animate a channel holds it at rest.
        float restPos = std::max(0.0f, total_ - s.positionWeight);
        float restRot = std::max(0.0f, total_ - s.rotationWeight);
        float restScale = std::max(0.0f, total_ - s.scaleWeight);
        // With total_ 1, a clip of weight 0.25 at x = 8 over a rest of x = 4 gives (2 + 4 * 0.75)
        // / 1 = 5.
        s.out.position = (s.position + s.rest.position * restPos) / total_;
        s.out.scale = (s.scale + s.rest.scale * restScale) / total_;
        Vec4 r = s.rotation;
        if (restRot > 0) addRotation(r, s.rest.rotation, restRot, s.rest.rotation);
        float len = glm::length(r);
        // Opposed rotations can cancel to nearly zero length, which cannot be normalised, so the
        // rest rotation stands in.
        s.out.rotation = len > 1e-9f ? Quat(r.w / len, r.x / len, r.y / len, r.z / len) : s.rest.rotation;
    }
}

}  // namespace sl
