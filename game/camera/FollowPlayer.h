#pragma once
// An effect that rides one metre in front of the player's car (wind, sparks): it emits and
// plays its sound while enabled.
#include "engine/scene/Behaviour.h"

class FollowPlayer : public sl::Behaviour {
public:
    static constexpr float kAhead = 1;  // metres in front of the car's origin

    void onEnable() override;
    void onDisable() override;
    void update() override;
};
