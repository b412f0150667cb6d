#pragma once
// Draws the mesh renderers under its object that hold still relative to it as one mesh per
// material, layer and shadow flag, in its own space: an intact car of thirty parts costs a few
// draw calls instead of thirty. A member that moves relative to the group (a spinning wheel, an
// opening door, a part knocked off) leaves it for good and draws on its own from then on.
// Transparent sub-meshes are never merged: they need sorting, so their renderer draws them.
// Groups nest: a renderer belongs to the nearest group above it (a wheel's group inside the
// car's), so a spinning wheel still draws as one merged mesh.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace sl {

class Material;
class MeshRenderer;

class RenderGroup : public Component {
public:
    struct Batch {
        std::shared_ptr<Mesh> mesh;  // in the group object's space
        std::shared_ptr<Material> material;
        int layer = 0;
        bool castShadows = true;
    };

    /// Called by the renderer once a frame before drawing: drops members that moved and
    /// rebuilds the merged meshes when what they merge changed.
    void refresh();
    const std::vector<Batch>& batches() const { return batches_; }
    /// Renderers merged now (a merged renderer draws only its transparent sub-meshes itself).
    int memberCount() const;
    int rebuildCount() const { return rebuilds_; }

    void onEnable() override;
    void onDisable() override;

private:
    struct Member {
        Ref<MeshRenderer> renderer;
        Mat4 relative{1.0f};  // pose in the group's space when it joined
        bool merged = false;  // counted in the batches built last
        bool gone = false;    // moved, destroyed or re-parented: never merged again
    };
    void gather();
    void release();
    bool poseHeld(Member& m) const;
    uint64_t signature() const;
    void rebuild();

    std::vector<Member> members_;
    std::vector<Batch> batches_;
    uint64_t signature_ = 0;
    int rebuilds_ = 0;
    bool gathered_ = false;
};

}  // namespace sl
