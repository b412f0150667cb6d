#pragma once
// Debug panel (with Config::DEBUG): one button that turns the rear wheels' smoke on and off on
// the player's car.
#include "engine/scene/Behaviour.h"

class DebugSmoke : public sl::Behaviour {
public:
    static constexpr float kWidth = 200, kHeight = 100;
    static constexpr float kTop = 250;  // below the material panel's three buttons
    bool smokeOn = false;

    void FlipSmoke();

protected:
    void onGui() override;
};
