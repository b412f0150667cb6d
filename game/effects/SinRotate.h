#pragma once
// A swinging prop: its local yaw swings DistX degrees either side of where it stood, HzX
// radians of phase per second.
#include "engine/scene/Behaviour.h"

class SinRotate : public sl::Behaviour {
public:
    float HzX = 1;
    float DistX = 45;
    float restY = 0;  // local y angle at start
    float t = 0;      // phase, kept below 2π

    /// One frame of `dt` seconds: advances and wraps the phase; the yaw to show.
    float Advance(float dt);

protected:
    void start() override;
    void update() override;
};
