/*
 * Publishes this component's response curves through Config, where the control code picks them up.
 * The curves are only registered here, not evaluated.
 */
#include "game/controls/ControlSettings.h"

#include "engine/content/Registry.h"
#include "game/core/Config.h"

SL_REGISTER_COMPONENT(ControlSettings) {
    t.field("FORWARD_CURVE", &ControlSettings::FORWARD_CURVE)
        .field("TURN_CURVE", &ControlSettings::TURN_CURVE)
        .field("STRAFE_CURVE", &ControlSettings::STRAFE_CURVE)
        .field("THRUST_CURVE", &ControlSettings::THRUST_CURVE)
        .field("GYRO_CURVE", &ControlSettings::GYRO_CURVE)
        .field("TURN_CURVE_STICK", &ControlSettings::TURN_CURVE_STICK)
        .field("TURN_CURVE_WHEEL", &ControlSettings::TURN_CURVE_WHEEL)
        .field("TURN_CURVE_TILT", &ControlSettings::TURN_CURVE_TILT)
        .field("SPEED_ATTENUATION_TURN", &ControlSettings::SPEED_ATTENUATION_TURN)
        .field("TURN_ATTENUATION", &ControlSettings::TURN_ATTENUATION);
}

// A later awake of another instance replaces this one, so the last to run supplies the curves.
void ControlSettings::awake() { Config::MyControlSetting = this; }
