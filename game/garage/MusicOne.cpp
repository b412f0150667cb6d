/*
 * Extends the shop item's refresh so that the marker is active exactly while isAvailable() holds.
 */
#include "game/garage/MusicOne.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"

void MusicOne::RefreshUI() {
    ShopOne::RefreshUI();
    if (sl::GameObject* air = goAir.get()) air->setActive(isAvailable());
}

SL_REGISTER_COMPONENT(MusicOne) { t.base<ShopOne>().field("goAir", &MusicOne::goAir); }
