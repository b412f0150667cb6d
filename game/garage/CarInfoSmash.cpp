#include "game/garage/CarInfoSmash.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/core/Config.h"


void CarInfoSmash::awake() {
    Config::carInfoSmash = this;
    RestoreTire();
    RestoreLook();
}

bool CarInfoSmash::MarkerShown() const { return goIsAvalable && goIsAvalable->activeSelf(); }

void CarInfoSmash::start() {
    // At start rather than creation: the free-mode manager records the first launch first.
    if (sl::GameObject* marker = goIsAvalable.get()) marker->setActive(isCarAvailable());
}

SL_REGISTER_COMPONENT(CarInfoSmash) {
    t.base<CarEntry>()
        .field("goIsAvalable", &CarInfoSmash::goIsAvalable)
        .state("available", &CarInfoSmash::MarkerShown);
}
