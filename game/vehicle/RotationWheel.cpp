/*
 * Scales the turn by frame time to keep its rate steady: at speed 60, a 0.02 s frame turns 1.2
 * degrees.
 */
#include "game/vehicle/RotationWheel.h"

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(RotationWheel) { t.field("axis", &RotationWheel::axis).field("speed", &RotationWheel::speed); }

void RotationWheel::update() { transform().rotate(axis * (speed * time().deltaTime())); }
