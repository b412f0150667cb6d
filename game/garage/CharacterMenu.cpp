/*
 * Runs the character shop: browsing, previewing on the stand, buying and picking. Browsing changes
 * currentChar at once, but the model and the buy and select buttons follow in update after a short
 * wait. Picking writes the character number to the preferences, and closing the menu puts that
 * stored character back on the stand. A purchase marks the character as owned without picking it.
 * listChar is indexed by character number throughout.
 */
#include "game/garage/CharacterMenu.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/device/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprite.h"
#include "game/ads/AdsManager.h"
#include "game/core/Config.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"
#include "game/garage/ElevatorMove.h"
#include "game/garage/InGara.h"

int CharacterMenu::characterCount() const { return GameManager::Instance(scene()).maxCharacter; }

// A number outside the price list costs 0, which the button logic treats as nothing to buy.
int CharacterMenu::price(int character) const {
    const auto& prices = GameManager::Instance(scene()).listPrinceCharacter;
    return character >= 0 && character < int(prices.size()) ? prices[size_t(character)] : 0;
}

bool CharacterMenu::owned(int character) const {
    return StoredKeys::charUnlock(character).read(engine().prefs()) == 1;
}

void CharacterMenu::onEnable() {
    BuildModels();
    const int n = characterCount();
    // The test for n guards the clamp: with no characters its range would run from 0 to -1.
    currentChar = n > 0 ? StoredKeys::charId.readClamped(engine().prefs(), 0, n - 1) : 0;
    okChar = 0;
    changeIn_ = -1;
    RefreshBuy();
    Click();
    ShowModel(currentChar);
}

// Drops any waiting preview and shows the stored character, so one that was browsed to but not
// picked does not stay on the stand.
void CharacterMenu::onDisable() {
    changeIn_ = -1;
    const int n = characterCount();
    ShowModel(n > 0 ? StoredKeys::charId.readClamped(engine().prefs(), 0, n - 1) : 0);
}

void CharacterMenu::BuildModels() {
    sl::Transform* stand = Stand.get();
    // A filled listChar means the models exist already, so opening the menu again reuses them.
    if (!stand || !listChar.empty()) return;
    // The stand already carries the stored character; the shop's own models replace it.
    for (int i = 0; i < stand->childCount(); ++i) stand->child(i).gameObject().setActive(false);
    // The stand's own figure builder, so the shop shows what the stand shows; without one the
    // menu entries are copied as they are.
    ElevatorMove* builder = stand->gameObject().getComponent<ElevatorMove>();
    const auto& entries = GameManager::Instance(scene()).listCharacterMenu;
    for (int i = 0; i < int(entries.size()); ++i) {
        sl::GameObject* model = entries[size_t(i)].get();
        sl::GameObject* shown = nullptr;
        if (builder) {
            shown = builder->BuildModel(i);
        } else if (model) {
            shown = &sl::instantiate(scene(), *model, stand->position(), stand->rotation(), stand);
            shown->transform().setLocalPosition({0, 0, -0.47f});
        }
        // Each model starts hidden; onEnable calls ShowModel afterwards to reveal the current one.
        if (shown) shown->setActive(false);
        // An entry without a model is still added as null, because ShowModel takes the position in
        // this list as the character number. Skipping it would shift the characters after it.
        listChar.emplace_back(shown);
    }
}

void CharacterMenu::update() {
    // A negative value means no preview is waiting. Zero still counts as waiting, so a
    // changeMatTime of 0 swaps the model on the next update.
    if (changeIn_ < 0) return;
    changeIn_ -= time().deltaTime();
    if (changeIn_ > 0) return;
    changeIn_ = -1;
    Click();
    ShowModel(currentChar);
    // Buy and select exclude each other: a character that is owned or costs nothing can be
    // selected, and any other has to be bought first.
    const bool buy = !owned(currentChar) && price(currentChar) != 0;
    if (sl::GameObject* b = BtnBuy.get()) b->setActive(buy);
    SetSelectShown(!buy);
}

// Steps past either end go to the opposite end, not by remainder: with 5 characters, -1 from 0
// gives 4, and +3 from 4 gives 0.
void CharacterMenu::OnClickSliderChar(int sens) {
    Click();
    const int n = characterCount();
    if (n <= 0) return;
    currentChar += sens;
    if (currentChar < 0) currentChar = n - 1;
    if (currentChar >= n) currentChar = 0;
    if (sl::UiImage* select = BtnSelect.get()) select->sprite = currentChar == okChar ? Select_Off : Select_On;
    PrinceCharacter();
}

void CharacterMenu::PrinceCharacter() {
    const auto& models = GameManager::Instance(scene()).listCharacterMenu;
    // A character without a menu model gets no price label and starts no wait, though currentChar
    // has already moved on to it.
    if (currentChar < 0 || currentChar >= int(models.size()) || !models[size_t(currentChar)]) return;
    if (sl::Text* label = TextUnlock.get()) label->setText(std::to_string(price(currentChar)) + "$");
    // Browsing again restarts the wait, so the model shown is the last one browsed to.
    changeIn_ = std::max(changeMatTime, 0.0f);
}

void CharacterMenu::OnClickPickCharacter() {
    Click();
    SetNewCharacter();
}

// Stores the choice and saves at once, so it outlasts the menu; onDisable reads the same key to
// decide which model stays.
void CharacterMenu::SetNewCharacter() {
    okChar = SelectedCharacter = currentChar;
    if (sl::UiImage* select = BtnSelect.get()) select->sprite = Select_Off;
    StoredKeys::charId.write(engine().prefs(), currentChar);
    engine().prefs().save();
}

// Pays from the running balance in Config::COINS, unlike buyCharacter, which uses the stored Coin
// value. A balance equal to the price is enough.
void CharacterMenu::OnClickUnlock() {
    Click();
    const int cost = price(currentChar);
    if (Config::COINS < cost) {
        SystemToast("You have not enough Coins");
        return;
    }
    sl::Prefs& prefs = engine().prefs();
    Config::COINS -= cost;
    // The unlock and the reduced balance are both written before the one save, so they go out
    // together.
    StoredKeys::charUnlock(currentChar).write(prefs, 1);
    StoredKeys::coins.write(prefs, Config::COINS);
    prefs.save();
    RefreshBuy();
    // The buy button is gone: the select button takes its place, or the bought character
    // could not be picked before browsing away and back.
    SetSelectShown(true);
}

void CharacterMenu::buyCharacter() {
    sl::Prefs& prefs = engine().prefs();
    const int cost = price(currentChar);
    // The balance is read from the preferences on each call, so this does not depend on a copy
    // held in memory.
    const int coin = StoredKeys::Coin.read(prefs);
    InGara* garage = Config::inGara.get();
    if (coin < cost) {
        SystemToast("Not enough cash");
        if (garage && garage->PopUpGetCoin) garage->PopUpGetCoin->setActive(true);
        return;
    }
    if (sl::GameObject* b = BtnBuy.get()) b->setActive(false);
    SetSelectShown(true);
    const int left = coin - cost;
    // The garage is optional here: without it the purchase goes through and only the coin label is
    // left alone.
    if (garage)
        if (sl::Text* label = garage->TextCoin.get()) label->setText(std::to_string(left));
    StoredKeys::Coin.write(prefs, left);
    StoredKeys::charUnlock(currentChar).write(prefs, 1);
}

void CharacterMenu::Click() {
    if (InGara* garage = Config::inGara.get())
        if (sl::AudioSource* a = garage->FxAudio.get()) a->play();
}

// Turns on the model at the given number and turns off the rest; a number outside the list hides
// them all.
void CharacterMenu::ShowModel(int character) {
    for (size_t i = 0; i < listChar.size(); ++i)
        if (sl::GameObject* model = listChar[i].get()) model->setActive(int(i) == character);
}

void CharacterMenu::RefreshBuy() {
    if (sl::GameObject* b = BtnBuy.get()) b->setActive(!owned(currentChar) && price(currentChar) != 0);
}

void CharacterMenu::SetSelectShown(bool shown) {
    if (sl::UiImage* select = BtnSelect.get()) select->gameObject().setActive(shown);
}

// Messages go through the ads manager when there is one, and otherwise appear as a device toast.
void CharacterMenu::SystemToast(const std::string& text) {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowMessage(text);
    else
        engine().device().showToast(text);
}

// Both purchase handlers are registered, so the one a button names decides which balance pays.
SL_REGISTER_COMPONENT(CharacterMenu) {
    t.field("changeMatTime", &CharacterMenu::changeMatTime)
        .field("listChar", &CharacterMenu::listChar)
        .field("BtnBuy", &CharacterMenu::BtnBuy)
        .field("BtnSelect", &CharacterMenu::BtnSelect)
        .field("Select_On", &CharacterMenu::Select_On)
        .field("Select_Off", &CharacterMenu::Select_Off)
        .field("TextUnlock", &CharacterMenu::TextUnlock)
        .field("Stand", &CharacterMenu::Stand)
        .state("currentChar", &CharacterMenu::currentChar)
        .state("okChar", &CharacterMenu::okChar)
        .handler("OnClickSliderChar", &CharacterMenu::OnClickSliderChar)
        .handler("OnClickPickCharacter", &CharacterMenu::OnClickPickCharacter)
        .handler("OnClickUnlock", &CharacterMenu::OnClickUnlock)
        .handler("buyCharacter", &CharacterMenu::buyCharacter);
}
