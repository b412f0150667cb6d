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

}  // namespace

SL_REGISTER_COMPONENT(RenderGroup) {}

void RenderGroup::onEnable() { render_detail::join(*this, &RenderLists::groups); }

void RenderGroup::onDisable() {
    render_detail::leave(*this, &RenderLists::groups);
    release();
}

// The members' own renderers take over again, and a later enable starts afresh.
void RenderGroup::release() {
    for (Member& m : members_)
        if (MeshRenderer* r = m.renderer.get()) r->group = nullptr;
    members_.clear();
    batches_.clear();
    gathered_ = false;
    signature_ = 0;
}

void RenderGroup::gather() {
    gathered_ = true;
    for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>(true)) {
        if (r->isStatic || r->group) continue;  // static ones batch with the level
        // A group further down (a wheel's, under the car's) merges its own parts.
        if (r->gameObject().getComponentInParent<RenderGroup>() != this) continue;
        Member m;
        m.renderer = r;
        // Composed from local poses, so the group's own motion never reads as a member moving.
        for (const Transform* t = &r->transform(); t && t != &transform(); t = t->parent())
            m.relative = localMatrix(*t) * m.relative;
        members_.push_back(m);
    }
}

// Whether a member still sits where it joined, under this group.
bool RenderGroup::poseHeld(Member& m) const {
    MeshRenderer* r = m.renderer.get();
    if (!r) return false;
    if (&r->transform() != &transform() && !r->transform().isChildOf(transform())) return false;
    Mat4 relative(1.0f);
    for (const Transform* t = &r->transform(); t && t != &transform(); t = t->parent())
        relative = localMatrix(*t) * relative;
    return relative == m.relative;
}

uint64_t RenderGroup::signature() const {
    uint64_t h = 1469598103934665603ull;
    for (const Member& m : members_) {
        const MeshRenderer* r = m.renderer.get();
        if (m.gone || !r) continue;
        h = mix(h, uint64_t(uintptr_t(r)) ^ uint64_t(r->isActiveAndEnabled()));
        if (!r->mesh) continue;
        h = mix(h, uint64_t(uintptr_t(r->mesh.get())) ^ r->mesh->version());
        h = mix(h, uint64_t(r->gameObject().layer()) | (uint64_t(r->castShadows) << 8));
        for (const auto& mat : r->materials) h = mix(h, uint64_t(uintptr_t(mat.get())));
    }
    return h;
}

void RenderGroup::refresh() {
    if (!gathered_) gather();
    for (Member& m : members_) {
        if (m.gone || poseHeld(m)) continue;
        m.gone = true;
        if (MeshRenderer* r = m.renderer.get()) r->group = nullptr;
    }
    uint64_t s = signature();
    if (s != signature_ || rebuilds_ == 0) {
        signature_ = s;
        rebuild();
    }
}

void RenderGroup::rebuild() {
    ++rebuilds_;
    batches_.clear();
    using Key = std::tuple<const Material*, int, bool>;
    std::map<Key, size_t> index;
    for (Member& m : members_) {
        MeshRenderer* r = m.renderer.get();
        m.merged = false;
        if (m.gone || !r) continue;
        // An inactive member is simply not drawn; it is merged again when it comes back.
        r->group = this;
        if (!r->isActiveAndEnabled() || !r->mesh || r->mesh->indices.empty() || r->materials.empty())
            continue;
        m.merged = true;
        for (int s = 0; s < r->mesh->subMeshCount(); ++s) {
            const Material* mat = r->materialFor(s);
            if (!mat || mat->transparent()) continue;
            Key key{mat, r->gameObject().layer(), r->castShadows};
            auto [it, added] = index.try_emplace(key, batches_.size());
            if (added) {
                Batch b;
                b.mesh = std::make_shared<Mesh>();
                b.mesh->name = "render group";
                b.material = r->materials[std::min(size_t(s), r->materials.size() - 1)];
                b.layer = r->gameObject().layer();
                b.castShadows = r->castShadows;
                batches_.push_back(std::move(b));
            }
            batches_[it->second].mesh->appendSubMesh(*r->mesh, s, m.relative);
        }
    }
    for (Batch& b : batches_) b.mesh->markChanged();
}

int RenderGroup::memberCount() const {
    int n = 0;
    for (const Member& m : members_) n += m.merged ? 1 : 0;
    return n;
}

}  // namespace sl
