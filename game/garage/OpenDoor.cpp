/*
 * Turns the first accepted trigger entry into the opening of the door; colliders on other layers
 * are ignored, and unset animators or sounds are skipped.
 */
#include "game/garage/OpenDoor.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

void OpenDoor::onTriggerEnter(sl::Collider& other) {
    int layer = other.gameObject().layer();
    if ((layer != 8 && layer != 12) || isOpen) return;
    // Set before anything plays, so a second collider entering cannot start it again. The flag is
    // also a registered field: a door loaded as open ignores its trigger.
    isOpen = true;
    if (sl::Animator* a = doorAnimator.get()) a->setTrigger("Active");
    if (sl::Animator* a = leverAnimator.get()) a->setTrigger("Active");
    if (sl::AudioSource* s = leverSound.get()) s->play();
    if (sl::AudioSource* s = doorSound.get()) s->play();
    gameObject().setActive(false);
}

SL_REGISTER_COMPONENT(OpenDoor) {
    t.field("doorAnimator", &OpenDoor::doorAnimator)
        .field("leverAnimator", &OpenDoor::leverAnimator)
        .field("leverSound", &OpenDoor::leverSound)
        .field("doorSound", &OpenDoor::doorSound)
        .field("isOpen", &OpenDoor::isOpen);
}
