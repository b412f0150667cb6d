/*
 * Samples the animation's footstep curve once per frame and compares it with the sample before,
 * playing a random dirt clip when the sign flips during movement.
 */
#include "game/character/FootStepController.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "game/character/Character.h"
#include "game/core/Utils.h"

SL_REGISTER_COMPONENT(FootStepController) {
    using C = FootStepController;
    t.field("dirtSounds", &C::dirtSounds)
        .field("legs", &C::legs)
        .field("animator", &C::animator)
        .field("character", &C::character)
        .field("currentFootstepCurve", &C::currentFootstepCurve)
        .field("previousFootstepCurve", &C::previousFootstepCurve)
        .field("stepsPlayed", &C::stepsPlayed);
}

void FootStepController::update() {
    if (sl::Animator* a = animator.get()) currentFootstepCurve = a->getFloat("FootstepCurve");
    Character* c = character.get();
    // Opposite signs give a negative product: -0.3 then 0.2 gives -0.06, a step. A sample of
    // exactly 0 gives no step.
    if (currentFootstepCurve * previousFootstepCurve < 0 && c && c->directionMagnitude > 0.1f &&
        !dirtSounds.empty()) {
        ++stepsPlayed;
        const auto& clip = dirtSounds[size_t(Utils::nbRandom(int(dirtSounds.size())))];
        if (sl::AudioSource* source = legs.get(); source && clip) source->playOneShot(clip);
    }
    // Stored even when no step plays, so a flip made while standing is not counted later.
    previousFootstepCurve = currentFootstepCurve;
}
