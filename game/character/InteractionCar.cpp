/*
 * Ties a character's entry and exit to one car. Reaching the door makes the car the player's and
 * hangs the character under the start spot; starting runs the engine and moves the focus to the
 * car; interrupting stops the engine and gives the focus back. The car is looked up among the
 * parents on each call, not stored.
 */
#include "game/character/InteractionCar.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/camera/CameraMove.h"
#include "game/character/Character.h"
#include "game/character/CharacterInteraction.h"
#include "game/core/Config.h"
#include "game/vehicle/CarPhysics.h"

SL_REGISTER_COMPONENT(InteractionCar) {
    using C = InteractionCar;
    t.base<InteractiveObject>()
        .field("frontLeftDoor", &C::frontLeftDoor)
        .field("animatorTriggerInterrupt", &C::animatorTriggerInterrupt)
        .field("isPassenger", &C::isPassenger);
}

void InteractionCar::awake() {
    if (CarPhysics* c = car()) c->interactionCar = this;
}

CarPhysics* InteractionCar::car() const { return gameObject().getComponentInParent<CarPhysics>(); }

void InteractionCar::playDoor(const char* clip) {
    CarPhysics* c = car();
    // A destroyed door stays still, but the entry or exit around it goes on.
    if (c && c->isDoorLeftDestroyed()) return;
    if (sl::Animation* door = frontLeftDoor.get()) door->play(clip);
}

void InteractionCar::ReachInteraction(Character& character) {
    CarPhysics* c = car();
    if (!c) return;
    // The car the character climbs into is the one the player drives from then on.
    Config::MyPlayer = c;
    playDoor("DoorIn");
    // The character rides with the car.
    sl::Collider* start = interactionStartCollider.get();
    // It is the character's originalParent that gets attached, the same root RagdollController
    // detaches when the driver is thrown out.
    if (sl::Transform* root = character.originalParent.get(); root && start)
        root->setParent(&start->transform(), true);
}

void InteractionCar::StartInteraction(Character& character) {
    (void)character;
    CarPhysics* c = car();
    // A passenger entry leaves the engine and the camera focus alone.
    if (!c || isPassenger) return;
    Config::MyPlayer = c;
    c->InputStartEngine(true);
    if (CameraMove* cam = Config::cameraMove.get()) cam->ChangeControlFocus(PlayerControlEnum::Car, false);
}

void InteractionCar::InterruptInteraction(Character& character) {
    // The base hook is not called from here, so the availability that StartGoToInteraction cleared
    // has to be restored by hand.
    isAvailable = true;
    if (sl::Animator* a = character.animator.get(); a && !animatorTriggerInterrupt.empty())
        a->setTrigger(animatorTriggerInterrupt);
    // Mirrors the test in StartInteraction: a passenger's exit must not stop an engine its entry
    // did not start.
    if (!isPassenger) {
        if (CarPhysics* c = car()) c->InputStartEngine(false);
        if (CameraMove* cam = Config::cameraMove.get())
            cam->ChangeControlFocus(PlayerControlEnum::Character, false);
    }
    playDoor("DoorOut");
    if (CharacterInteraction* i = character.interaction.get())
        i->SetState(int(CharacterInteraction::State::InterruptInteraction));
}
