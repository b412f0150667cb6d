#pragma once
// One entry of a free-mode shop list (tires, plates, music): its number, its price and its
// price tag. An entry is available when it is free or its owned key holds a non-zero value.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/core/StoredKeys.h"

namespace sl {
class GameObject;
class Text;
}  // namespace sl

class ShopOne : public sl::Behaviour {
public:
    int ID = 0;          // item number: its owned key and the effect it applies
    int CoinNeeded = 0;  // price in "coins"; 0 = free
    sl::Ref<sl::GameObject> goPrice;
    sl::Ref<sl::Text> txtPrice;

    /// The stored key that records this item as bought.
    virtual StoredKeys::Int ownedKey() const = 0;
    bool isAvailable();
    /// The price tag shows exactly when the item is not available.
    virtual void RefreshUI();
};
