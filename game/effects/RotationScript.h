#pragma once
// Turns in world space by speed × RotateFactor degrees per second on each axis.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class RotationScript : public sl::Behaviour {
public:
    float speed = 50;
    sl::Vec3 RotateFactor{0, 0, 0};

protected:
    void update() override;
};
