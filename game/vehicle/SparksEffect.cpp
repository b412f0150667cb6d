/*
 * Starts and stops the AudioSource on the same object through two handlers registered by name;
 * without a source, both calls do nothing.
 */
#include "game/vehicle/SparksEffect.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"

SL_REGISTER_COMPONENT(SparksEffect) {
    t.handler("ActiveSparks", &SparksEffect::ActiveSparks).handler("DesactiveSparks", &SparksEffect::DesactiveSparks);
}

void SparksEffect::ActiveSparks() {
    if (auto* s = gameObject().getComponent<sl::AudioSource>()) s->play();
}

void SparksEffect::DesactiveSparks() {
    if (auto* s = gameObject().getComponent<sl::AudioSource>()) s->stop();
}
