/*
 * Groups the opaque submeshes of static renderers into shared world-space meshes and keeps them
 * until something they were built from changes. Each update() hashes the inputs into a signature
 * and stops there if it equals the stored one; otherwise all batches are thrown away and built
 * again. The rebuild walks the renderers twice, shadow casters first, so that one index count per
 * batch separates casters from the rest.
 */
#include "engine/render/StaticBatcher.h"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/scene/GameObject.h"

namespace sl {
namespace {

// The result depends on the order of the calls, so the same renderers listed in another order also
// cause a rebuild.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// Gives the first active terrain above the renderer. The terrain's own object is ruled out, so the
// ground surface never counts as a detail of itself.
const Terrain* detailOwner(const MeshRenderer& r, const std::vector<Terrain*>& terrains) {
    for (const Terrain* t : terrains)
        if (t->isActiveAndEnabled() && &r.transform() != &t->transform() &&
            r.transform().isChildOf(t->transform()))
            return t;
    return nullptr;
}

}  // namespace

bool StaticBatcher::batchable(const MeshRenderer& r) {
    // rebuild() relies on the last test when it computes materials.size() - 1.
    return r.isStatic && r.mesh && r.isActiveAndEnabled() && !r.materials.empty();
}

uint64_t StaticBatcher::signature(const std::vector<MeshRenderer*>& renderers,
                                  const std::vector<Terrain*>& terrains) const {
    uint64_t h = 1469598103934665603ull;
    for (const Terrain* t : terrains) h = mix(h, uint64_t(uintptr_t(t)) ^ uint64_t(t->isActiveAndEnabled()));
    for (const MeshRenderer* r : renderers) {
        // A renderer that gets disabled drops out of the hash, which changes the signature.
        if (!batchable(*r)) continue;
        h = mix(h, uint64_t(uintptr_t(r)));
        h = mix(h, r->transform().version());
        h = mix(h, uint64_t(uintptr_t(r->mesh.get())) ^ r->mesh->version());
        // The shadow flag sits just above the low eight bits: layer 3 with shadows gives 3 | 256 =
        // 259.
        h = mix(h, uint64_t(r->gameObject().layer()) | (uint64_t(r->castShadows) << 8));
        for (const auto& m : r->materials) h = mix(h, uint64_t(uintptr_t(m.get())));
    }
    return h;
}

void StaticBatcher::update(const std::vector<MeshRenderer*>& renderers, const std::vector<Terrain*>& terrains) {
    uint64_t s = signature(renderers, terrains);
    // The counter makes the first call build whatever the signature is.
    if (s == signature_ && rebuilds_ > 0) return;
    signature_ = s;
    rebuild(renderers, terrains);
}

void StaticBatcher::rebuild(const std::vector<MeshRenderer*>& renderers, const std::vector<Terrain*>& terrains) {
    ++rebuilds_;
    batches_.clear();
    using Key = std::tuple<const Material*, int, int, int, const Terrain*>;
    // Maps to positions in batches_, not pointers, because push_back may move the elements. Shadow
    // casting is left out of the key so that both passes fill the same batch.
    std::map<Key, size_t> index;
    for (int pass = 0; pass < 2; ++pass) {  // casters first
        for (const MeshRenderer* r : renderers) {
            if (!batchable(*r) || r->castShadows != (pass == 0)) continue;
            const Mat4& m = r->transform().localToWorldMatrix();
            Vec3 c = r->worldBounds().center();
            // floor, not a plain cast: x = −10 goes to cell −1, where truncation would put it in
            // cell 0. The centre alone decides, so a large object is never split.
            int cx = int(std::floor(c.x / kCellSize)), cz = int(std::floor(c.z / kCellSize));
            int layer = r->gameObject().layer();
            const Terrain* owner = terrains.empty() ? nullptr : detailOwner(*r, terrains);
            for (int s = 0; s < r->mesh->subMeshCount(); ++s) {
                const Material* mat = r->materialFor(s);
                if (!mat || mat->transparent()) continue;  // transparent ones need sorting
                Key key{mat, layer, cx, cz, owner};
                auto [it, added] = index.try_emplace(key, batches_.size());
                if (added) {
                    StaticBatch b;
                    b.mesh = std::make_shared<Mesh>();
                    b.mesh->name = "static batch";
                    // Submeshes beyond the list use the last material: with two materials, submesh
                    // 3 takes index 1.
                    b.material = r->materials[std::min(size_t(s), r->materials.size() - 1)];
                    b.layer = layer;
                    b.castShadows = false;
                    b.detailOf = owner;
                    batches_.push_back(std::move(b));
                }
                StaticBatch& b = batches_[it->second];
                b.mesh->appendSubMesh(*r->mesh, s, m);
                // Counts appended submeshes, so a renderer with two submeshes of one material adds
                // two.
                ++b.sources;
            }
        }
        if (pass == 0)
            for (StaticBatch& b : batches_) {
                // Taken between the passes: 300 caster indices followed by 120 others leave
                // casterIndices at 300 of 420. Batches first created in the second pass keep 0 and
                // false.
                b.casterIndices = uint32_t(b.mesh->indices.size());
                b.castShadows = b.casterIndices > 0;
            }
    }
    for (auto& b : batches_) b.mesh->markChanged();
}

}  // namespace sl
