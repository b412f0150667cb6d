#pragma once
// Flip-over help on the player's car: once it has lain on its roof for more than
// MaxFlippedTime seconds of play, it is lifted 2 m and set level, keeping its heading.
#include "engine/scene/Behaviour.h"

class FlipHelper : public sl::Behaviour {
public:
    static constexpr float kLift = 2;
    float MaxFlippedTime = 5;
    float lastUpTime = 0;  // game time the car last had its up axis pointing up

protected:
    void start() override;
    void update() override;
};
