/*
 * Registers the link from one waypoint trigger to the next.
 */
#include "game/character/InterractiveCheck.h"

#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"

SL_REGISTER_COMPONENT(InterractiveCheck) { t.field("nextCheck", &InterractiveCheck::nextCheck); }
