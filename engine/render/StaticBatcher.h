#pragma once
// Merges static mesh renderers into a few large meshes (render module internal): one per
// material, layer and 256 m ground cell, so a level of hundreds of props costs a handful of
// draw calls while far cells can still be culled. Casters and the rest share a mesh: the
// casters' triangles come first, and the shadow pass draws only those.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace sl {

class Material;
class MeshRenderer;
class Terrain;

struct StaticBatch {
    std::shared_ptr<Mesh> mesh;  // world space
    std::shared_ptr<Material> material;
    int layer = 0;
    bool castShadows = true;    // whether any of it casts
    uint32_t casterIndices = 0;  // the casters' triangles come first: the shadow pass draws these
    int sources = 0;  // renderers merged
    const Terrain* detailOf = nullptr;  // trees/foliage of this terrain (its settings hide them)
};

class StaticBatcher {
public:
    static constexpr float kCellSize = 256;

    /// Rebuilds when the set of static renderers or any of their poses, meshes or materials
    /// changed since the last call.
    void update(const std::vector<MeshRenderer*>& renderers, const std::vector<Terrain*>& terrains);
    const std::vector<StaticBatch>& batches() const { return batches_; }
    /// Whether `r` is drawn through a batch (and must not be drawn on its own).
    static bool batchable(const MeshRenderer& r);
    int rebuildCount() const { return rebuilds_; }

private:
    uint64_t signature(const std::vector<MeshRenderer*>& renderers, const std::vector<Terrain*>& terrains) const;
    void rebuild(const std::vector<MeshRenderer*>& renderers, const std::vector<Terrain*>& terrains);

    std::vector<StaticBatch> batches_;
    uint64_t signature_ = 0;
    int rebuilds_ = 0;
};

}  // namespace sl
