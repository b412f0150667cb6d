#pragma once
// A mill wheel: turns about its local z axis at 50 degrees per second.
#include "engine/scene/Behaviour.h"

class Muehlenrad : public sl::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 50;
    float angle = 0;

protected:
    void update() override;
};
