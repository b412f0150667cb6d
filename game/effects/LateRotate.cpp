/*
 * Adds a small turn in lateUpdate, scaled by frame time so the speed doesn't depend on frame rate.
 */
#include "game/effects/LateRotate.h"

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(rotate) { t.field("axis", &rotate::axis); }

void rotate::lateUpdate() { transform().rotate(axis * time().deltaTime()); }
