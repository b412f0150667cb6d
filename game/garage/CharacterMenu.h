#pragma once
// The garage's character shop on the character-corner canvas: arrows browse the driver
// characters, the shown one can be picked (stored in "char-id") or unlocked, either with
// "coins" or with the garage balance "Coin". The shown model follows the browsing after a
// short delay.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
class Text;
class Transform;
class UiImage;
class UiSprite;
}  // namespace sl

class CharacterMenu : public sl::Behaviour {
public:
    int currentChar = 0;        // character shown
    int okChar = 0;             // last picked in this opening; 0 at every opening
    int SelectedCharacter = 0;  // copy of the last pick
    float changeMatTime = 1;    // browse to model change, seconds
    std::vector<sl::Ref<sl::GameObject>> listChar;  // corner models, one per character
    sl::Ref<sl::GameObject> BtnBuy;
    sl::Ref<sl::UiImage> BtnSelect;
    std::shared_ptr<sl::UiSprite> Select_On, Select_Off;
    sl::Ref<sl::Text> TextUnlock;
    /// With no `listChar` given, the shop puts one model per character on this stand.
    sl::Ref<sl::Transform> Stand;

    void onEnable() override;
    /// The corner shows the stored character again: a browsed one that was not picked goes.
    void onDisable() override;
    void update() override;

    void OnClickSliderChar(int sens);
    void OnClickPickCharacter();
    /// Unlocks the shown character with "coins".
    void OnClickUnlock();
    /// Unlocks the shown character with "Coin".
    void buyCharacter();
    void SetNewCharacter();
    void PrinceCharacter();

    int characterCount() const;
    int price(int character) const;
    bool owned(int character) const;

private:
    void Click();
    void BuildModels();
    void ShowModel(int character);
    void RefreshBuy();
    void SetSelectShown(bool shown);
    void SystemToast(const std::string& text);

    float changeIn_ = -1;  // seconds to the pending model change; < 0 none
};
