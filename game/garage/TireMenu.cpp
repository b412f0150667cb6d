/*
 * Passes the choices made in the shared shop menu on to the current car, naming the tire by its
 * ID. The car is looked up afresh for each action, and without one the action does nothing.
 */
#include "game/garage/TireMenu.h"

#include "engine/content/Registry.h"
#include "game/core/Config.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/ShopOne.h"
#include "game/garage/TestGetInCar.h"

CarEntry* TireMenu::car() const {
    ::TestGetInCar* pickUp = Config::TestGetInCar.get();
    return pickUp ? pickUp->currentCar.get() : nullptr;
}

void TireMenu::Apply(ShopOne& item, int) {
    if (CarEntry* c = car()) c->SetNewTire(item.ID, true);
}

void TireMenu::Preview(ShopOne& item) {
    if (CarEntry* c = car()) c->ChangeModelTire(item.ID);
}

void TireMenu::StoreBought(ShopOne& item, int) {
    // Passes false where Apply passes true.
    if (CarEntry* c = car()) c->SetNewTire(item.ID, false);
}

void TireMenu::Restore() {
    if (CarEntry* c = car()) c->RestoreTire();
}

SL_REGISTER_COMPONENT(TireMenu) {
    // The inherited item list and selection are registered under tire-specific names.
    t.base<ShopMenu>()
        .field<std::vector<sl::Ref<ShopOne>>>("allTires", &TireMenu::items)
        .field<int>("SelectedTire", &TireMenu::Selected)
        .handler("OnClickTire", &TireMenu::OnClickTire)
        .handler("OnClickUnlockBT", &TireMenu::OnClickUnlockBT);
}
