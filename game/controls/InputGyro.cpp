#include "game/controls/InputGyro.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/input/Input.h"

SL_REGISTER_COMPONENT(InputGyro) { t.field("maxPitch", &InputGyro::maxPitch); }

void InputGyro::UpdateMe() {
    // Acceleration is in g on the screen axes: x grows as the phone turns right like a wheel.
    pitchReal = 90 * input().acceleration().x;
    pitch = maxPitch > 0 ? std::clamp(pitchReal, -maxPitch, maxPitch) / maxPitch : 0;
}
