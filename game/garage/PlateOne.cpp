/*
 * Registers the plate item with ShopOne's fields, adding none itself.
 */
#include "game/garage/PlateOne.h"

#include "engine/content/Registry.h"

SL_REGISTER_COMPONENT(PlateOne) { t.base<ShopOne>(); }
