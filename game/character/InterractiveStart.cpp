/*
 * Registers a marker component that has no fields or behaviour.
 */
#include "game/character/InterractiveStart.h"

#include "engine/content/Registry.h"

SL_REGISTER_COMPONENT(InterractiveStart) {}
