#pragma once
// For on-screen controls: Gas() measures the player's car again as the car does every frame,
// and pulls a weightless (sinking) car down.
#include "engine/scene/Behaviour.h"

class ControllManager : public sl::Behaviour {
public:
    static constexpr float kSinkPull = 1;  // m/s² while the car's gravity is off

    void Gas();
};
