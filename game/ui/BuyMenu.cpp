/*
 * Sets the rating button's state from the stored flag on each enable; Refresh is also a registered
 * handler, so it can run again in between.
 */
#include "game/ui/BuyMenu.h"

#include "engine/content/Registry.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "game/core/StoredKeys.h"

void BuyMenu::onEnable() { Refresh(); }

void BuyMenu::Refresh() {
    if (sl::Button* b = RatePanel.get()) b->interactable = StoredKeys::already_rate.read(engine().prefs()) == 0;
}

SL_REGISTER_COMPONENT(BuyMenu) { t.field("RatePanel", &BuyMenu::RatePanel).handler("Refresh", &BuyMenu::Refresh); }
