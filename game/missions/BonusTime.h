#pragma once
// A time pick-up: the first of the player's colliders to enter takes seconds off the clock;
// the pick-up then goes away, so a car with several colliders counts it once.
#include "engine/scene/Behaviour.h"

class BonusTime : public sl::Behaviour {
public:
    bool once = false;

protected:
    void onTriggerEnter(sl::Collider& other) override;
};
