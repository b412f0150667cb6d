#pragma once
// Tilt steering: the sideways pull of gravity on the phone, saturating at maxPitch degrees'
// worth (35/90 of 1 g by default), as a steering value in -1..1.
#include "engine/scene/Behaviour.h"

class InputGyro : public sl::Behaviour {
public:
    float pitchReal = 0;  // 90 × the sideways acceleration in g
    float pitch = 0;      // the steering output, -1..1
    float maxPitch = 35;  // set per scene

    /// Reads the accelerometer.
    void UpdateMe();
};
