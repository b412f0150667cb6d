#pragma once
// A tire of the free-mode tire shop, owned under "iap-tire" N.
#include "game/garage/ShopOne.h"

class TireOne : public ShopOne {
public:
    StoredKeys::Int ownedKey() const override { return StoredKeys::iapTire(ID); }
};
