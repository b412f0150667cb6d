/*
 * Accumulates one offset from frame time and the two speeds, and apply() writes it to both texture
 * layers, so they move together. With the default speedY of 0.5, ten seconds bring the y offset to
 * 5.
 */
#include "game/effects/Red_UVScroller_refr.h"

#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(Red_UVScroller_refr) {
    t.field("targetMaterialSlot", &Red_UVScroller_refr::targetMaterialSlot)
        .field("speedX", &Red_UVScroller_refr::speedX)
        .field("speedY", &Red_UVScroller_refr::speedY)
        .field("offset", &Red_UVScroller_refr::offset);
}

void Red_UVScroller_refr::start() { renderer_ = gameObject().getComponent<sl::MeshRenderer>(); }

void Red_UVScroller_refr::onEnable() {
    // The renderer is looked up in start(), so enabling before that leaves the offset as it was
    // set.
    if (!renderer_) return;
    offset = {0, 0};
    apply();
}

void Red_UVScroller_refr::update() {
    const float dt = time().deltaTime();
    offset.x += dt * speedX;
    offset.y += dt * speedY;
    apply();
}

void Red_UVScroller_refr::apply() {
    sl::MeshRenderer* r = renderer_.get();
    // The slot is checked on every call because the index is an editable field and the material
    // list may be shorter.
    if (!r || targetMaterialSlot < 0 || targetMaterialSlot >= int(r->materials.size())) return;
    auto& m = r->materials[size_t(targetMaterialSlot)];
    if (!m) return;
    m->setTextureOffset(kDistort, offset);
    m->setTextureOffset(kRefraction, offset);
}
