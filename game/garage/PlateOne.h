#pragma once
// A plate of the free-mode plate shop, owned under "iap-plate" N.
#include "game/garage/ShopOne.h"

class PlateOne : public ShopOne {
public:
    StoredKeys::Int ownedKey() const override { return StoredKeys::iapPlate(ID); }
};
