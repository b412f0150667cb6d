/*
 * Holds a mesh and its material slots, and keeps the component in the scene's list of mesh
 * renderers while it is enabled. Slots start out shared with other users; asking for a writable
 * material replaces the slot's entry with a private copy. The flags in instanced_ record which
 * slots are private, so they must change together with the slots.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/content/Registry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Transform.h"

namespace sl {

SL_REGISTER_COMPONENT(MeshRenderer) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .property("material", &MeshRenderer::sharedMaterial, &MeshRenderer::setSharedMaterial)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("static", &MeshRenderer::isStatic);
}

void MeshRenderer::onEnable() { render_detail::join(*this, &RenderLists::meshRenderers); }
void MeshRenderer::onDisable() { render_detail::leave(*this, &RenderLists::meshRenderers); }

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return materials.empty() ? nullptr : materials[0];
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials[0] = std::move(m);
    // The new material is shared again, so the next material() call must copy it instead of
    // handing out the shared object for editing.
    if (!instanced_.empty()) instanced_[0] = false;
}

Material& MeshRenderer::material() { return material(0); }

Material& MeshRenderer::material(int i) {
    size_t idx = size_t(std::max(0, i));
    if (materials.size() <= idx) materials.resize(idx + 1);
    // Keeps one flag per slot; slots that were just added start as not copied.
    instanced_.resize(materials.size(), false);
    if (!instanced_[idx]) {
        // Copy on first write so the shared asset and its other users stay unchanged.
        materials[idx] = materials[idx] ? materials[idx]->clone() : std::make_shared<Material>();
        instanced_[idx] = true;
    }
    return *materials[idx];
}

bool MeshRenderer::hasInstance(int i) const {
    return i >= 0 && size_t(i) < instanced_.size() && instanced_[size_t(i)];
}

const Material* MeshRenderer::materialFor(int subMesh) const {
    if (materials.empty()) return nullptr;
    // With two materials, sub-mesh 5 gives min(5, 1) = 1, the last slot.
    size_t i = std::min(size_t(std::max(0, subMesh)), materials.size() - 1);
    return materials[i].get();
}

Bounds MeshRenderer::worldBounds() const {
    // Without a mesh the result is a box of zero size at the transform's position.
    if (!mesh) return {transform().position(), transform().position()};
    return mesh->bounds().transformed(transform().localToWorldMatrix());
}

}  // namespace sl
