/*
 * Registers an empty component that Beacon uses to find its rings.
 */
#include "game/vehicle/BeaconRing.h"

#include "engine/content/Registry.h"

SL_REGISTER_COMPONENT(BeaconRing) {}
