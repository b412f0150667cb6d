#pragma once
// A turntable for a showcased object: dragging the primary pointer turns it about its own y
// axis, otherwise it turns slowly by itself.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class RotateObjectAround : public sl::Behaviour {
public:
    static constexpr float kIdleDegreesPerSecond = -15;
    static constexpr float kPointerAxisScale = 0.1f;  // pointer axis units per pixel moved
    float SensitivityX = 2;

    /// Slider hook: the drag sensitivity.
    void RotateSlider(float v) { SensitivityX = v; }

protected:
    void update() override;

private:
    bool held_ = false;
    sl::Vec2 last_{0, 0};
};
