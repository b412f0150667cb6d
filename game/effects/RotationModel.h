#pragma once
// Turns about `direction` (own axes) by `speed` degrees per second in the physics step: a
// rotor or a wheel whose speed other behaviours set.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class RotationModel : public sl::Behaviour {
public:
    sl::Vec3 direction{0, 1, 0};
    float speed = 1;
    float initSpeed = 800;

    /// speed = initSpeed + s.
    void setSpeed(float s) { speed = initSpeed + s; }
    /// speed = s.
    void setSpeedAbs(float s) { speed = s; }

protected:
    void fixedUpdate() override;
};
