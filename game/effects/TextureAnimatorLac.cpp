/*
 * Sways a texture by moving its material's offset along a cosine on each axis. start picks up the
 * renderer's shared material, and update advances the two phases in count and writes the offset;
 * without a material the phases still run.
 */
#include "game/effects/TextureAnimatorLac.h"

#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/Config.h"
#include "game/core/CosSinFast.h"

SL_REGISTER_COMPONENT(TextureAnimatorLac) {
    t.field("Speed", &TextureAnimatorLac::Speed)
        .field("Amplitude", &TextureAnimatorLac::Amplitude)
        .field("frameSkip", &TextureAnimatorLac::frameSkip)
        .field("count", &TextureAnimatorLac::count)
        .field("updates", &TextureAnimatorLac::updates);
}

void TextureAnimatorLac::start() {
    if (auto* r = gameObject().getComponent<sl::MeshRenderer>()) material_ = r->sharedMaterial();
    if (material_) material_->setMainTextureOffset({0, 0});
}

void TextureAnimatorLac::update() {
    ++frameCounter;
    if (frameSkip > 0) {
        // With frameSkip 3 the counter returns at 1 and 2, then resets at 3 and lets that frame
        // through.
        if (frameCounter < frameSkip) return;
        frameCounter = 0;
    }
    const float dt = time().deltaTime();
    count.x += dt * Speed.x;
    if (count.x > Config::TwoPi) count.x = 0;
    count.y += dt * Speed.y;
    if (count.y > Config::TwoPi) count.y = 0;
    ++updates;
    if (material_)
        material_->setMainTextureOffset({CosSinFast::Cose(count.x) * Amplitude.x, CosSinFast::Cose(count.y) * Amplitude.y});
}
