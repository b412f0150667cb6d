/*
 * Bounces the main texture's vertical offset between Limit_x and Limit_y by flipping the sign in
 * sens.
 */
#include "game/character/AnimCheck.h"

#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(AnimCheck) {
    using C = AnimCheck;
    t.field("Speed_", &C::Speed_)
        .field("Limit_x", &C::Limit_x)
        .field("Limit_y", &C::Limit_y)
        .field("curCount_x", &C::curCount_x)
        .field("curCount_y", &C::curCount_y)
        .field("sens", &C::sens);
}

void AnimCheck::start() {
    auto* renderer = gameObject().getComponent<sl::MeshRenderer>();
    if (!renderer) return;
    // The shared material is reset before the renderer takes its own copy, so the copy starts at
    // offset zero.
    if (auto shared = renderer->sharedMaterial()) shared->setMainTextureOffset({0, 0});
    renderer->material();  // its own copy from here on
}

void AnimCheck::update() {
    curCount_y += time().deltaTime() * Speed_ * sens;
    // Tested after the move, so the offset can pass a bound by one frame's travel before turning
    // back.
    if (curCount_y > Limit_y) sens = -1;
    if (curCount_y < Limit_x) sens = 1;
    if (auto* renderer = gameObject().getComponent<sl::MeshRenderer>())
        renderer->material().setMainTextureOffset({curCount_x, curCount_y});
}
