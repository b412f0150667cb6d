#pragma once
// A door that opens, once and for good, when a car (layer 8) or the on-foot character
// (layer 12) enters its trigger: the door and its lever animate, both sounds play and the
// trigger switches itself off.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Animator;
class AudioSource;
}  // namespace sl

class OpenDoor : public sl::Behaviour {
public:
    sl::Ref<sl::Animator> doorAnimator, leverAnimator;  // both get the trigger "Active"
    sl::Ref<sl::AudioSource> leverSound, doorSound;
    bool isOpen = false;

    void onTriggerEnter(sl::Collider& other) override;
};
