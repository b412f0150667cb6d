/*
 * Keeps its own copy of the angles, advances only y and writes all three back each frame, so turns
 * made elsewhere are overwritten.
 */
#include "game/effects/Rotate.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(Rotate) { t.field("angle", &Rotate::angle); }

void Rotate::start() { angle = transform().eulerAngles(); }

void Rotate::update() {
    angle.y = std::fmod(angle.y + kDegreesPerSecond * time().deltaTime(), 360.0f);
    transform().setEulerAngles(angle);
}
