#pragma once
// Turns fast about its own y axis (500 degrees per second): rotors, fans.
#include "engine/scene/Behaviour.h"

class RotateY : public sl::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 500;

protected:
    void update() override;
};
