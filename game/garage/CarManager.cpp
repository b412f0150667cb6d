/*
 * On awake, makes this car the one in Config::carManager, then mounts its stored tire and applies
 * its stored look through CarEntry.
 */
#include "game/garage/CarManager.h"

#include "engine/content/Registry.h"
#include "game/core/Config.h"
#include "game/garage/InDexCar.h"

void CarManager::awake() {
    Config::carManager = this;
    RestoreTire();
    RestoreLook();
}

SL_REGISTER_COMPONENT(CarManager) {
    t.base<CarEntry>().field("inDexCar", &CarManager::inDexCar).field("isUnlock", &CarManager::isUnlock);
}
