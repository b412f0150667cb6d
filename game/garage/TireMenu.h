#pragma once
// The free-mode tire shop for the parked car the player stands at: a tap mounts and stores an
// available tire, or mounts a locked one for a look; leaving the list puts the stored tire back.
#include "game/garage/ShopMenu.h"

class CarEntry;

class TireMenu : public ShopMenu {
public:
    void OnClickTire(int i) { OnClickItem(i); }

protected:
    void Apply(ShopOne& item, int index) override;
    void Preview(ShopOne& item) override;
    void StoreBought(ShopOne& item, int index) override;
    void Restore() override;
    const char* UnlockMessage() const override { return "Tire unlocked !"; }
    bool MovesUnlockButton() const override { return true; }

private:
    CarEntry* car() const;
};
