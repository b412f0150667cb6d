/*
 * Works out from the price and the stored key whether an entry is available, and draws its price
 * tag from that answer.
 */
#include "game/garage/ShopOne.h"

#include <string>

#include "engine/content/Registry.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

// A price of 0 settles it at once, without reading the owned key.
bool ShopOne::isAvailable() { return CoinNeeded == 0 || ownedKey().read(engine().prefs()) != 0; }

void ShopOne::RefreshUI() {
    const bool available = isAvailable();
    if (sl::GameObject* tag = goPrice.get()) tag->setActive(!available);
    if (sl::Text* label = txtPrice.get()) label->setText(std::to_string(CoinNeeded));
}

SL_REGISTER_COMPONENT(ShopOne) {
    t.field("ID", &ShopOne::ID)
        .field("CoinNeeded", &ShopOne::CoinNeeded)
        .field("goPrice", &ShopOne::goPrice)
        .field("txtPrice", &ShopOne::txtPrice)
        .state("ID", &ShopOne::ID);
}
