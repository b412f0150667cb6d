#pragma once
// The list shared by the free-mode tire, plate and music shops. Tapping an available item
// applies and stores it; tapping a locked one previews it and offers the unlock button, which
// pays the item's price from "coins". Leaving the list drops a preview that was not bought.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
}

class ShopOne;

class ShopMenu : public sl::Behaviour {
public:
    std::vector<sl::Ref<ShopOne>> items;  // display order
    sl::Ref<sl::GameObject> UnlockBT;
    int Selected = 0;  // list index of the last tapped item

    void onEnable() override;
    void onDisable() override;

    /// Item `i` of the list tapped.
    void OnClickItem(int i);
    void OnClickUnlockBT();
    void RefreshAll();
    ShopOne* selectedItem() const;

protected:
    /// Shows and stores an available item.
    virtual void Apply(ShopOne& item, int index) = 0;
    /// Shows a locked item without storing it.
    virtual void Preview(ShopOne& item) = 0;
    /// Stores the item just bought; what the preview showed stays.
    virtual void StoreBought(ShopOne& item, int index) = 0;
    /// The list is left: put back what is stored.
    virtual void Restore() {}
    virtual const char* UnlockMessage() const = 0;
    virtual bool MovesUnlockButton() const { return false; }

    void Click();
    void Toast(const std::string& text);

private:
    bool previewing_ = false;  // a locked item is shown and was not bought
};
