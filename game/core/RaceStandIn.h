#pragma once
// Stand-in start-up of a race scene until the race itself exists: the camera takes the car as
// the player's focus, the car gets its default speed cap, and the step waits for the player's
// first input, which starts play. The race replaces this object when it lands.
#include "engine/scene/Behaviour.h"

class RaceStandIn : public sl::Behaviour {
public:
    void start() override;
};
