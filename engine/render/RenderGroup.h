#pragma once
// Draws the mesh renderers under its object as one mesh per material and layer (casters'
// triangles first, for the shadow pass), in its own space: an intact car of thirty parts, its wheels, doors and driver cost a few draw
// calls instead of fifty. Members that move relative to the group (a spinning wheel, an
// opening door, the driver's arms) stay merged: the merged mesh carries a palette slot per
// vertex, and the group uploads one matrix per moving part each frame (rigid skinning). A part
// that breaks off (re-parented out of the group) leaves it and draws on its own; one that
// deforms (scales unevenly) leaves it for good.
// Transparent sub-meshes are merged only when additive (their order does not matter); other
// blended ones need sorting, so their renderer draws them.
// Groups nest: a group under another group (a wheel's, under the car's) hands its parts to the
// outermost one, and takes them back when it is taken out of it (a wheel knocked off).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace sl {

class Material;
class MeshRenderer;
class Transform;

class RenderGroup : public Component {
public:
    /// Matrices one skinned draw uploads. Slot 0 is the still members' identity; more moving
    /// parts than the other slots hold split the material's mesh into further batches.
    static constexpr int kPaletteSize = 32;

    struct Batch {
        std::shared_ptr<Mesh> mesh;  // in the group object's space, as the members joined
        std::shared_ptr<Material> material;
        int layer = 0;
        bool castShadows = true;     // whether any of it casts
        uint32_t casterIndices = 0;  // the casters' triangles come first: the shadow pass draws these
        int chunk = -1;  // the palette chunk it draws with; -1: no moving member, not skinned
        Bounds bounds;   // in the group's space, as the members stand now
        std::vector<std::pair<int, Bounds>> slotBounds;  // skinned: per slot, as joined
    };

    /// Whether sub-meshes of this material can be merged (opaque or additive).
    static bool merges(const Material& m);

    /// Called by the renderer once a frame before drawing. `epoch` changes whenever renderers
    /// may have come or gone under the group (re-parenting, enabling): it gathers them then.
    /// Drops members that broke off, moves the palette and rebuilds the merged meshes when what
    /// they merge changed.
    void refresh(uint64_t epoch);
    const std::vector<Batch>& batches() const { return batches_; }
    /// The palette a skinned batch draws with (kPaletteSize matrices), null when not skinned.
    const Mat4* palette(const Batch& b) const;
    /// Matrices of the batch's palette in use (from slot 0).
    int paletteUsed(const Batch& b) const;
    /// Renderers merged now (a merged renderer draws only its blended sub-meshes itself).
    int memberCount() const;
    /// Merged renderers that have moved since they joined (drawn through a palette slot).
    int movingCount() const;
    int rebuildCount() const { return rebuilds_; }

    void onEnable() override;
    void onDisable() override;

private:
    struct Member {
        Ref<MeshRenderer> renderer;
        Mat4 relative{1.0f};  // pose in the group's space when it joined
        Mat4 joinedInverse{1.0f};
        Mat4 local{1.0f};     // its own local pose when it joined
        int slot = -1;        // moving-part index (-1: still, slot 0 of chunk 0)
        bool merged = false;  // counted in the batches built last
        bool left = false;    // broken off: out of the group until it is back under it
        bool gone = false;    // deformed or destroyed: never merged again
    };
    // One moving part: the transform whose motion its members share.
    struct Part {
        const Transform* key = nullptr;
        size_t member = 0;  // the member whose motion gives the matrix
    };
    bool absorbed() const;
    void gather();
    void release();
    void movePalette();
    uint64_t signature() const;
    void rebuild();
    int chunkOf(int slot) const { return slot < 0 ? 0 : slot / (kPaletteSize - 1); }
    int localSlot(int slot) const { return slot < 0 ? 0 : slot % (kPaletteSize - 1) + 1; }

    std::vector<Member> members_;
    std::vector<Part> parts_;
    std::unordered_map<const Transform*, int> partIndex_;
    std::vector<Mat4> palette_;  // kPaletteSize per chunk
    std::vector<int> paletteUsed_;
    std::vector<Batch> batches_;
    uint64_t signature_ = 0;
    uint64_t epoch_ = 0;
    int rebuilds_ = 0;
    bool built_ = false;
};

}  // namespace sl
