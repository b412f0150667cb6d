#pragma once
// A course platform that slides from where it stands to `offset` and back, `period` seconds a
// round trip, easing at both ends; on a kinematic body, so a car on it is carried (the
// platform's "Moving" volume parents the car to it). The motion follows the scene's fixed
// steps from the platform's start, so every run sees the same platform at the same race time.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class MovingPlatform : public sl::Behaviour {
public:
    sl::Vec3 offset{0, 0, 0};  // metres, in the parent's frame
    float period = 6;          // seconds for there and back
    float phase = 0;           // 0..1: where in the round trip it starts

    /// The share of `offset` travelled `time` seconds after the start: 0..1.
    static float Travel(float time, float period, float phase);

protected:
    void start() override;
    void fixedUpdate() override;

private:
    sl::Vec3 home_{0, 0, 0};
    float time_ = 0;
};
