#pragma once
// Turns its object about `axis` (own space) at `speed` degrees per second.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class RotationWheel : public sl::Behaviour {
public:
    sl::Vec3 axis{1, 0, 0};
    float speed = 60;

protected:
    void update() override;
};
