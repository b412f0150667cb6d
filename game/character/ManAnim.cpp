/*
 * Starts the phone animation at once, its sound after 1 second and the fade to waiting after 25.
 * The delayed calls look their components up when they fire, so a missing one is skipped.
 */
#include "game/character/ManAnim.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"

SL_REGISTER_COMPONENT(ManAnim) {}

void ManAnim::start() {
    sl::Animator* animator = gameObject().getComponentInChildren<sl::Animator>();
    if (animator) animator->play("phonelong");
    invoke("Sound", 1, [this] {
        if (auto* source = gameObject().getComponent<sl::AudioSource>()) source->play();
    });
    invoke("Waiting", 25, [this] {
        if (auto* a = gameObject().getComponentInChildren<sl::Animator>()) a->crossFade("waiting", 0.03f);
    });
}
