#pragma once
// The response curves that shape the controls, each from an input magnitude to a factor.
// The car's wheel and tilt steering and the character's turning use them; registered as
// Config::MyControlSetting. The defaults are straight lines; scenes set the real shapes.
#include "engine/core/Curve.h"
#include "engine/scene/Behaviour.h"

class ControlSettings : public sl::Behaviour {
public:
    sl::Curve FORWARD_CURVE = sl::Curve::linear(0, 0, 1, 1);
    sl::Curve TURN_CURVE = sl::Curve::linear(0, 0, 1, 1);
    sl::Curve STRAFE_CURVE = sl::Curve::linear(0, 0, 1, 1);
    sl::Curve THRUST_CURVE = sl::Curve::linear(0, 0, 1, 1);
    sl::Curve GYRO_CURVE = sl::Curve::linear(0, 0, 1, 1);
    sl::Curve TURN_CURVE_STICK = sl::Curve::linear(0, 0, 1, 1);
    sl::Curve TURN_CURVE_WHEEL = sl::Curve::linear(0, 0, 1, 1);  // car, steering wheel
    sl::Curve TURN_CURVE_TILT = sl::Curve::linear(0, 0, 1, 1);   // car, tilt
    sl::Curve SPEED_ATTENUATION_TURN = sl::Curve::linear(0, 0.75f, 180, 0.75f);  // character
    sl::Curve TURN_ATTENUATION = sl::Curve::linear(0, 0, 1, 1);                  // character

    void awake() override;
};
