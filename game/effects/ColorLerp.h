#pragma once
// A colour pulse on its renderer's own material: from col1 to col2 and back during the first
// half of each cycle, resting at col1 during the second half. ColorLerpUI and FlareLerp pulse
// an image's colour and a flare's brightness the same way.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class ColorLerp : public sl::Behaviour {
public:
    sl::Color col1{1, 1, 1, 1};
    sl::Color col2{1, 1, 1, 1};
    float Hz = 1;     // radians of phase per second
    float Count = 0;  // phase, restarts at 0 past 2π

    /// Advances `count` by dt × hz (restarting past 2π) and returns the blend factor 0..1.
    static float Pulse(float& count, float dt, float hz);
    static sl::Color Blend(const sl::Color& a, const sl::Color& b, float k);

protected:
    void update() override;
};
