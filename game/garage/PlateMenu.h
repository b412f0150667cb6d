#pragma once
// The free-mode licence plate shop: a tap shows an available plate and stores its list index
// in "plate", or shows a locked one for a look; leaving the list shows the stored plate again.
#include "game/garage/ShopMenu.h"

class PlateMenu : public ShopMenu {
public:
    void OnClickPlate(int i) { OnClickItem(i); }

protected:
    void Apply(ShopOne& item, int index) override;
    void Preview(ShopOne& item) override;
    void StoreBought(ShopOne& item, int index) override;
    void Restore() override;
    const char* UnlockMessage() const override { return "License plate unlocked !"; }

private:
    void Show(int id);
    void Store(int index);
};
