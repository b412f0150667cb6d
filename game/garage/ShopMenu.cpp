/*
 * Runs the tap, preview and purchase flow, leaving what is shown and stored to the subclass hooks.
 * A tap records the selection and ends in Apply or Preview; the unlock button then works on that
 * selection. The previewing_ flag links both to onDisable, which calls Restore only while an
 * unbought item is on show.
 */
#include "game/garage/ShopMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Config.h"
#include "game/core/StoredKeys.h"
#include "game/garage/ShopOne.h"
#include "game/missions/FreeModeManager.h"

void ShopMenu::onEnable() {
    RefreshAll();
    if (sl::GameObject* bt = UnlockBT.get()) bt->setActive(false);
    previewing_ = false;
}

void ShopMenu::onDisable() {
    if (previewing_) Restore();
    previewing_ = false;
}

ShopOne* ShopMenu::selectedItem() const {
    if (Selected < 0 || Selected >= int(items.size())) return nullptr;
    return items[size_t(Selected)].get();
}

void ShopMenu::RefreshAll() {
    for (const auto& ref : items)
        if (ShopOne* item = ref.get()) item->RefreshUI();
}

void ShopMenu::OnClickItem(int i) {
    if (i < 0 || i >= int(items.size()) || !items[size_t(i)]) {
        sl::Log::warning(gameObject().name() + ": no shop item " + std::to_string(i));
        return;
    }
    // Set for locked items too, because OnClickUnlockBT finds the item to buy through it.
    Selected = i;
    Click();
    ShopOne& item = *items[size_t(i)];
    sl::GameObject* bt = UnlockBT.get();
    if (item.isAvailable()) {
        if (bt) bt->setActive(false);
        previewing_ = false;
        Apply(item, i);
        return;
    }
    if (bt) {
        bt->setActive(true);
        if (MovesUnlockButton()) {
            // Only the height follows the tapped row; x and z keep the button's own values.
            sl::Vec3 p = bt->transform().position();
            p.y = item.transform().position().y;
            bt->transform().setPosition(p);
        }
    }
    previewing_ = true;
    Preview(item);
}

void ShopMenu::OnClickUnlockBT() {
    Click();
    ShopOne* item = selectedItem();
    if (!item) return;
    const int price = item->CoinNeeded;
    // A balance equal to the price is enough: 500 coins buy an item at 500 and leave 0.
    if (Config::COINS < price) {
        Toast("You have not enough Coins");
        return;
    }
    sl::Prefs& prefs = engine().prefs();
    Config::COINS -= price;
    StoredKeys::coins.write(prefs, Config::COINS);
    item->ownedKey().write(prefs, 1);
    // One save covers both the new balance and the owned key.
    prefs.save();
    if (sl::GameObject* bt = UnlockBT.get()) bt->setActive(false);
    // Runs after the owned key is written, since each price tag is drawn from it.
    RefreshAll();
    // The item is now owned, so leaving the list must not undo it.
    previewing_ = false;
    StoreBought(*item, Selected);
    Toast(UnlockMessage());
}

void ShopMenu::Click() {
    if (FreeModeManager* fm = Config::MyFreeMode.get())
        if (sl::AudioSource* a = fm->audioClic.get()) a->play();
}

void ShopMenu::Toast(const std::string& text) {
    if (FreeModeManager* fm = Config::MyFreeMode.get())
        fm->showToast(text);
    else
        engine().device().showToast(text);
}

SL_REGISTER_COMPONENT(ShopMenu) {
    t.field("UnlockBT", &ShopMenu::UnlockBT).state("Selected", &ShopMenu::Selected);
}
