#pragma once
// Spins about the world vertical at 100 degrees per second, keeping its tilt: a turning sign.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class Rotate : public sl::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 100;
    sl::Vec3 angle{0, 0, 0};  // world Euler angles, taken at start

protected:
    void start() override;
    void update() override;
};
