#pragma once
// Draws a mesh with one material per sub-mesh. Renderers flagged static are merged with
// others of the same material into a few large batches by the renderer.
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace sl {

class RenderGroup;

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    /// Shared materials, one per sub-mesh (the last repeats when there are fewer).
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Never moves: may be merged into a static batch.
    bool isStatic = false;
    /// Set while a RenderGroup above it draws its opaque sub-meshes (not a content field).
    RenderGroup* group = nullptr;

    /// The first shared material (not copied; edits reach every user of it).
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> m);
    /// This renderer's own copy of the first material, made on first call.
    Material& material();
    /// Own copy of material slot i (made on first call; creates a lit default if none).
    Material& material(int i);
    /// Material used for sub-mesh i when drawing.
    const Material* materialFor(int subMesh) const;
    /// Whether material slot i is this renderer's own copy.
    bool hasInstance(int i) const;

    /// World bounds of the mesh under the transform.
    Bounds worldBounds() const;

    void onEnable() override;
    void onDisable() override;

private:
    std::vector<bool> instanced_;
};

}  // namespace sl
