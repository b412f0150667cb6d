/*
 * Merges the meshes of the renderers under a group into shared batches, and turns later motion of
 * the members into palette matrices instead of new meshes. refresh() drives it: gather() claims
 * renderers and notes their pose on joining, movePalette() compares that pose with the current
 * one, and signature() decides whether rebuild() must run. Members refer to their part by slot,
 * and parts refer back to the member whose motion they follow. A renderer's group pointer says who
 * draws it, so code that drops a member must hand that pointer back.
 */
#include "engine/render/RenderGroup.h"

#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>

#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sl {
namespace {

uint64_t mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

Mat4 localMatrix(const Transform& t) {
    return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Mat4(1.0f), t.localScale());
}

// Composed from local poses, so the group's own motion never reads as a member moving.
Mat4 relativeTo(const Transform& member, const Transform& group) {
    // Climbs from the member, putting each ancestor's matrix in front: for group, arm, hand it
    // ends as arm * hand. It also stops at the root, so a member that may have been moved out
    // needs under() checked first.
    Mat4 m(1.0f);
    for (const Transform* t = &member; t && t != &group; t = t->parent()) m = localMatrix(*t) * m;
    return m;
}

// Turns, moves and scales evenly, without mirroring: a palette matrix can carry it, normals
// included. Anything else (squash, shear, a flip) cannot share a merged mesh.
bool rigid(const Mat4& m) {
    // Lengths may differ by a thousandth of the first axis and the dot products are scaled by its
    // square, so the test does not depend on size. An even scale of 2 passes; scales of 1, 1, 1.01
    // fail, as 0.01 exceeds the tolerance of 0.001. A mirrored matrix has a negative determinant.
    const glm::mat3 a(m);
    const float l0 = glm::length(a[0]), l1 = glm::length(a[1]), l2 = glm::length(a[2]);
    if (l0 < 1e-6f || glm::determinant(a) <= 0) return false;
    const float tol = 1e-3f * l0;
    return std::abs(l1 - l0) <= tol && std::abs(l2 - l0) <= tol && std::abs(glm::dot(a[0], a[1])) <= tol * l0 &&
           std::abs(glm::dot(a[0], a[2])) <= tol * l0 && std::abs(glm::dot(a[1], a[2])) <= tol * l0;
}

bool under(const Transform& t, const Transform& group) { return &t == &group || t.isChildOf(group); }

}  // namespace

SL_REGISTER_COMPONENT(RenderGroup) {}

bool RenderGroup::merges(const Material& m) { return !m.transparent() || m.shader == ShaderKind::Additive; }

void RenderGroup::onEnable() { render_detail::join(*this, &RenderLists::groups); }

void RenderGroup::onDisable() {
    render_detail::leave(*this, &RenderLists::groups);
    release();
}

// The members' own renderers take over again, and a later enable starts afresh.
void RenderGroup::release() {
    // A renderer may already have been claimed by an outer group, so the pointer is cleared only
    // where it still names this one.
    for (Member& m : members_)
        if (MeshRenderer* r = m.renderer.get(); r && r->group == this) r->group = nullptr;
    members_.clear();
    parts_.clear();
    partIndex_.clear();
    palette_.clear();
    paletteUsed_.clear();
    batches_.clear();
    signature_ = 0;
    epoch_ = 0;
    built_ = false;
}

// Inside an enabled group, this one hands its parts to the outer one.
bool RenderGroup::absorbed() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const auto* g = t->gameObject().getComponent<RenderGroup>(); g && g->isActiveAndEnabled()) return true;
    return false;
}

// Takes in the renderers under the group that are not members yet, and those that left and
// came back (a knocked-off part put back on).
void RenderGroup::gather() {
    std::unordered_map<const MeshRenderer*, size_t> known;
    for (size_t i = 0; i < members_.size(); ++i)
        if (const MeshRenderer* r = members_[i].renderer.get()) known[r] = i;
    for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>(true)) {
        if (r->isStatic) continue;  // static ones batch with the level
        auto it = known.find(r);
        Member* m = nullptr;
        if (it == known.end()) {
            members_.emplace_back();
            m = &members_.back();
            m->renderer = r;
        } else if (members_[it->second].left) {
            m = &members_[it->second];
        } else {
            continue;  // a member, or deformed once and drawing alone from then on
        }
        // The pose on joining is what rebuild() bakes into the vertices, and later motion is
        // measured from it. A returning member gets a new one, so it starts as still again.
        m->relative = relativeTo(r->transform(), transform());
        m->joinedInverse = glm::inverse(m->relative);
        m->local = localMatrix(r->transform());
        m->slot = -1;
        m->left = false;
        r->group = this;  // claimed now, so the renderer never draws a frame twice
    }
}

// Follows the members: the palette slot of each moving part gets its motion since it joined.
void RenderGroup::movePalette() {
    for (size_t i = 0; i < members_.size(); ++i) {
        Member& m = members_[i];
        MeshRenderer* r = m.renderer.get();
        if (m.gone || m.left) continue;
        // Gives the renderer back and frees its role as the source of a part's matrix, which
        // another member with the same slot can take over below. gather() can undo left, but not
        // gone.
        auto leave = [&](bool& flag) {
            if (r && r->group == this) r->group = nullptr;
            flag = true;
            m.merged = false;
            for (Part& p : parts_)
                if (p.member == i) p.member = SIZE_MAX;
        };
        if (!r) {
            leave(m.gone);
            continue;
        }
        if (!under(r->transform(), transform())) {  // broken off: it draws alone
            leave(m.left);
            continue;
        }
        const Mat4 rel = relativeTo(r->transform(), transform());
        // Exact comparison works here: unchanged local poses run through the same arithmetic give
        // the same floats. A member that has never moved stays without a slot.
        const bool still = rel == m.relative;
        if (still && m.slot < 0) continue;
        // Undoes the joining pose and applies the current one. Joined at x = 2 and now at x = 5,
        // the matrix shifts by 3, so a vertex baked at 2.5 shows at 5.5. A member back at its
        // first pose keeps its slot, with identity.
        const Mat4 delta = still ? Mat4(1.0f) : rel * m.joinedInverse;
        if (!rigid(delta)) {
            leave(m.gone);
            continue;
        }
        // Parts on one bone share its motion: they share a slot, keyed by the bone.
        const Transform* key = localMatrix(r->transform()) == m.local && r->transform().parent() != &transform()
                                   ? r->transform().parent()
                                   : &r->transform();
        // The key changes when a member that rode on its bone starts to move by itself, or the
        // reverse. It then gets another slot, which alters signature().
        if (m.slot < 0 || parts_[size_t(m.slot)].key != key) {
            auto [it, added] = partIndex_.try_emplace(key, int(parts_.size()));
            if (added) parts_.push_back({key, i});
            m.slot = it->second;
        }
        Part& p = parts_[size_t(m.slot)];
        if (p.member == SIZE_MAX) p.member = i;
        if (p.member != i) continue;
        const size_t at = size_t(chunkOf(m.slot)) * kPaletteSize + size_t(localSlot(m.slot));
        if (at < palette_.size()) palette_[at] = delta;  // a new slot is filled by the rebuild
    }
}

// Hashes what the merged meshes depend on: the members taking part, whether they are active, their
// slot, mesh and its version, layer, shadow flag and materials. Poses are left out, so a part that
// keeps turning costs a matrix, while its first move gains a slot and causes one rebuild.
uint64_t RenderGroup::signature() const {
    uint64_t h = 1469598103934665603ull;
    for (const Member& m : members_) {
        const MeshRenderer* r = m.renderer.get();
        if (m.gone || m.left || !r) continue;
        h = mix(h, uint64_t(uintptr_t(r)) ^ uint64_t(r->isActiveAndEnabled()));
        h = mix(h, uint64_t(int64_t(m.slot)));
        if (!r->mesh) continue;
        h = mix(h, uint64_t(uintptr_t(r->mesh.get())) ^ r->mesh->version());
        h = mix(h, uint64_t(r->gameObject().layer()) | (uint64_t(r->castShadows) << 8));
        for (const auto& mat : r->materials) h = mix(h, uint64_t(uintptr_t(mat.get())));
    }
    return h;
}

// The order matters: gather() records the poses that movePalette() measures from, and
// movePalette() gives out the slots that signature() hashes.
void RenderGroup::refresh(uint64_t epoch) {
    if (absorbed()) {
        if (!members_.empty() || !batches_.empty()) release();
        return;
    }
    if (epoch != epoch_ || !built_) {
        epoch_ = epoch;
        gather();
    }
    movePalette();
    uint64_t s = signature();
    if (s != signature_ || !built_) {
        signature_ = s;
        rebuild();
    }
    // A skinned batch's box is the union of its slots' joined boxes, each moved by its current
    // matrix. Unskinned batches keep the box rebuild() gave them.
    for (Batch& b : batches_) {
        if (b.chunk < 0) continue;
        const Mat4* pal = palette(b);
        bool first = true;
        for (const auto& [slot, bounds] : b.slotBounds) {
            Bounds moved = bounds.transformed(pal[slot]);
            if (first)
                b.bounds = moved;
            else
                b.bounds.encapsulate(moved.min), b.bounds.encapsulate(moved.max);
            first = false;
        }
    }
}

void RenderGroup::rebuild() {
    ++rebuilds_;
    built_ = true;
    batches_.clear();
    // Rounds up with 31 usable slots per chunk, as slot 0 is identity: 31 parts need one chunk, 32
    // need two. Part index 31 then lands in chunk 1, slot 1.
    const size_t chunks = parts_.empty() ? 0 : (parts_.size() + kPaletteSize - 2) / (kPaletteSize - 1);
    palette_.assign(chunks * kPaletteSize, Mat4(1.0f));
    paletteUsed_.assign(chunks, 1);
    using Key = std::tuple<const Material*, int, int>;
    std::map<Key, size_t> index;
    std::vector<std::map<int, Bounds>> slotBounds;
    for (size_t i = 0; i < members_.size(); ++i) {
        Member& m = members_[i];
        MeshRenderer* r = m.renderer.get();
        m.merged = false;
        if (m.gone || m.left || !r) continue;
        // An inactive member is simply not drawn; it is merged again when it comes back.
        r->group = this;
        if (!r->isActiveAndEnabled() || !r->mesh || r->mesh->indices.empty() || r->materials.empty())
            continue;
        m.merged = true;
        if (m.slot < 0) continue;
        const int chunk = chunkOf(m.slot), slot = localSlot(m.slot);
        paletteUsed_[size_t(chunk)] = std::max(paletteUsed_[size_t(chunk)], slot + 1);
        // assign() above reset the palette, so the current motion is written again, including
        // slots that movePalette() found beyond the old size.
        if (parts_[size_t(m.slot)].member == i)
            palette_[size_t(chunk) * kPaletteSize + size_t(slot)] = relativeTo(r->transform(), transform()) * m.joinedInverse;
    }
    for (int pass = 0; pass < 2; ++pass) {  // casters first
        for (Member& m : members_) {
            if (!m.merged) continue;
            MeshRenderer* r = m.renderer.get();
            const int chunk = chunkOf(m.slot), slot = localSlot(m.slot);
            const Bounds joined = r->mesh->bounds().transformed(m.relative);
            for (int s = 0; s < r->mesh->subMeshCount(); ++s) {
                const Material* mat = r->materialFor(s);
                if (!mat || !merges(*mat)) continue;
                const bool casts = r->castShadows && !mat->transparent();
                if (casts != (pass == 0)) continue;
                Key key{mat, r->gameObject().layer(), chunk};
                // The second pass finds the batches the first one made, so non-casters with the
                // same material, layer and chunk are added behind the casters' triangles.
                auto [it, added] = index.try_emplace(key, batches_.size());
                if (added) {
                    Batch b;
                    b.mesh = std::make_shared<Mesh>();
                    b.mesh->name = "render group";
                    // Sub-meshes past the end of the material list use its last entry: with two
                    // materials, sub-mesh 2 takes index 1.
                    b.material = r->materials[std::min(size_t(s), r->materials.size() - 1)];
                    b.layer = r->gameObject().layer();
                    b.castShadows = false;
                    batches_.push_back(std::move(b));
                    slotBounds.emplace_back();
                }
                Batch& b = batches_[it->second];
                if (m.slot >= 0) b.chunk = chunk;
                b.mesh->appendSubMesh(*r->mesh, s, m.relative, m.slot >= 0 || b.chunk >= 0 ? slot : -1);
                auto [sb, fresh] = slotBounds[it->second].try_emplace(slot, joined);
                if (!fresh) sb->second.encapsulate(joined.min), sb->second.encapsulate(joined.max);
            }
        }
        if (pass == 0)
            for (Batch& b : batches_) {
                // Everything appended so far casts, so the index count is the length of the shadow
                // range. Batches first made in the next pass keep 0.
                b.casterIndices = uint32_t(b.mesh->indices.size());
                b.castShadows = b.casterIndices > 0;
            }
    }
    for (size_t i = 0; i < batches_.size(); ++i) {
        Batch& b = batches_[i];
        b.mesh->markChanged();
        b.bounds = b.mesh->bounds();
        if (b.chunk >= 0) b.slotBounds.assign(slotBounds[i].begin(), slotBounds[i].end());
    }
}

const Mat4* RenderGroup::palette(const Batch& b) const {
    if (b.chunk < 0 || size_t(b.chunk + 1) * kPaletteSize > palette_.size()) return nullptr;
    return palette_.data() + size_t(b.chunk) * kPaletteSize;
}

int RenderGroup::paletteUsed(const Batch& b) const {
    return b.chunk < 0 || size_t(b.chunk) >= paletteUsed_.size() ? 0 : paletteUsed_[size_t(b.chunk)];
}

int RenderGroup::memberCount() const {
    int n = 0;
    for (const Member& m : members_) n += m.merged ? 1 : 0;
    return n;
}

// A slot is kept when the motion stops, so a part that has come to rest still counts.
int RenderGroup::movingCount() const {
    int n = 0;
    for (const Member& m : members_) n += m.merged && m.slot >= 0 ? 1 : 0;
    return n;
}

}  // namespace sl
