/*
 * Schedules the object's own removal as soon as it starts.
 */
#include "game/vehicle/NoFuel.h"

#include "engine/content/Registry.h"
#include "engine/scene/Scene.h"

SL_REGISTER_COMPONENT(NoFuel) {}

void NoFuel::start() { scene().destroy(gameObject(), kLifetime); }
