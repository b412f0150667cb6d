/*
 * Scales each frame's turn by the frame time: at 50 frames per second, one frame adds 10 degrees.
 */
#include "game/effects/RotateY.h"

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(RotateY) {}

void RotateY::update() { transform().rotate({0, kDegreesPerSecond * time().deltaTime(), 0}); }
