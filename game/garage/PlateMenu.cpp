/*
 * Links the shared shop list to the licence plate: an item's ID goes to the free-mode manager to
 * be shown, while its list index is what gets saved. The base class picks the hook to run on a
 * tap, a purchase or on leaving.
 */
#include "game/garage/PlateMenu.h"

#include "engine/content/Registry.h"
#include "engine/runtime/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/core/Config.h"
#include "game/core/StoredKeys.h"
#include "game/garage/ShopOne.h"
#include "game/missions/FreeModeManager.h"

void PlateMenu::Show(int id) {
    if (FreeModeManager* fm = Config::MyFreeMode.get()) fm->ChangePlate(id);
}

void PlateMenu::Store(int index) {
    StoredKeys::plate.write(engine().prefs(), index);
    engine().prefs().save();
}

void PlateMenu::Apply(ShopOne& item, int index) {
    Show(item.ID);
    Store(index);
}

void PlateMenu::Preview(ShopOne& item) { Show(item.ID); }

void PlateMenu::StoreBought(ShopOne&, int index) { Store(index); }

void PlateMenu::Restore() {
    if (items.empty()) return;
    // The upper bound is the last index, so 4 plates give the range 0 to 3; an empty list would
    // give -1, hence the return above.
    const int index = StoredKeys::plate.readClamped(engine().prefs(), 0, int(items.size()) - 1);
    if (ShopOne* item = items[size_t(index)].get()) Show(item->ID);
}

SL_REGISTER_COMPONENT(PlateMenu) {
    t.base<ShopMenu>()
        .field<std::vector<sl::Ref<ShopOne>>>("allPlates", &PlateMenu::items)
        .field<int>("SelectedPlate", &PlateMenu::Selected)
        .handler("OnClickPlate", &PlateMenu::OnClickPlate)
        .handler("OnClickUnlockBT", &PlateMenu::OnClickUnlockBT);
}
