/*
 * Registers the car stats by name so that content can fill them; the class only holds data, which
 * InGara::ChangeIndexCar reads.
 */
#include "game/garage/InDexCar.h"

#include "engine/content/Registry.h"

SL_REGISTER_COMPONENT(InDexCar) {
    t.field("Speed", &InDexCar::Speed)
        .field("Power", &InDexCar::Power)
        .field("Brake", &InDexCar::Brake)
        .field("Drift", &InDexCar::Drift)
        .field("RankCar", &InDexCar::RankCar)
        .field("NameCar", &InDexCar::NameCar)
        .field("Seri", &InDexCar::Seri);
}
