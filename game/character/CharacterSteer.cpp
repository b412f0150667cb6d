/*
 * While the player controls a car, passes that car's steering input to the animator each frame,
 * damped over speedSteerLerp; in other modes the parameter keeps its last value.
 */
#include "game/character/CharacterSteer.h"

#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/time/Time.h"
#include "game/core/Config.h"
#include "game/vehicle/CarPhysics.h"

SL_REGISTER_COMPONENT(CharacterSteer) {
    t.field("speedSteerLerp", &CharacterSteer::speedSteerLerp).field("animator", &CharacterSteer::animator);
}

void CharacterSteer::update() {
    if (Config::PlayerControl != PlayerControlEnum::Car) return;
    sl::Animator* a = animator.get();
    CarPhysics* car = Config::MyPlayer.get();
    if (!a || !car) return;
    a->setFloat("Steering", car->InputGetSteer(), speedSteerLerp, time().deltaTime());
}
