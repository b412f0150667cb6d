/*
 * Registers the tire as a ShopOne without fields of its own.
 */
#include "game/garage/TireOne.h"

#include "engine/content/Registry.h"

SL_REGISTER_COMPONENT(TireOne) { t.base<ShopOne>(); }
