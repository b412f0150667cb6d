/*
 * Drives the carousel from one position, activeObjectIdx, which indexes both Carlist (what is
 * displayed) and IndexList (price, ownership, stats). A change of position goes through ShowCar,
 * which swaps the display object and ends in ChangeIndexCar, where price, buttons, bars and name
 * are rebuilt. Coins, bought cars and the selected car live in the prefs, and the widgets are
 * refreshed from there. The tabs go through Pick to SelectCharacterUI, which swaps the panels,
 * records the camera pose and restarts the counter that lateUpdate runs up to kPi.
 */
#include "game/garage/InGara.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/device/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprite.h"
#include "game/ads/AdsManager.h"
#include "game/core/Config.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarManager.h"
#include "game/garage/GarageOrbitCamera.h"
#include "game/garage/GarageSmash.h"
#include "game/garage/InDexCar.h"
#include "game/garage/ViewMove.h"

namespace {
// An unset or destroyed reference is skipped, so callers can list widgets that a scene may not
// have.
void show(const sl::Ref<sl::GameObject>& ref, bool on) {
    if (sl::GameObject* go = ref.get()) go->setActive(on);
}
// With no sprite given the image keeps its current one instead of going blank.
void setSprite(const sl::Ref<sl::UiImage>& image, const std::shared_ptr<sl::UiSprite>& sprite) {
    if (sl::UiImage* i = image.get(); i && sprite) i->sprite = sprite;
}
// %g keeps six significant digits and drops trailing zeros, which hides float noise: 0.8f prints
// as "0.8", 0.75f as "0.75" and 1.0f as "1".
std::string floatText(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}
}  // namespace

// The indices must be settled before ShowCar at the end, since it displays the car at
// activeObjectIdx and compares that position with CarSelect for the select button.
void InGara::awake() {
    Config::inGara = this;
    if (!FxAudio) FxAudio = Config::MyAudioClic;
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBanner();
    // The garage opens on the car selected last time.
    int selected = StoredKeys::carId.readClamped(engine().prefs(), 0, 10);
    // Looks up the stored ID among the entries and takes over its position. There is no break, so
    // with duplicate IDs the later entry wins; with no match the indices keep the values they were
    // loaded with.
    for (int i = 0; i < int(IndexList.size()); ++i)
        if (CarManager* entry = IndexList[size_t(i)].get(); entry && entry->ID == selected)
            activeObjectIdx = CarSelect = currentCar = i;
    // Last() is -1 when there are no cars, and std::clamp needs an upper bound not below the lower
    // one, so the bound is raised to 0.
    activeObjectIdx = std::clamp(activeObjectIdx, 0, std::max(0, Last()));
    if (sl::Animator* door = Door.get()) door->play("IdleDoor");
    setSprite(BtnCar, Car_On);
    setSprite(BtnCharacter, Character_Off);
    if (sl::Text* coin = TextCoin.get()) coin->setText(std::to_string(StoredKeys::Coin.read(engine().prefs())));
    show(PopUpGetCoin, false);
    show(CanvasCharacter, false);
    show(Character, false);
    ShowCar();
}

// Only positions present in both lists count: 5 display objects and 4 entries give 3. An empty
// list gives -1, which Browse tests for.
int InGara::Last() const { return int(std::min(Carlist.size(), IndexList.size())) - 1; }

// Null when the position is outside IndexList or its reference is empty, so each caller checks the
// result.
CarManager* InGara::Shown() const {
    if (activeObjectIdx < 0 || activeObjectIdx >= int(IndexList.size())) return nullptr;
    return IndexList[size_t(activeObjectIdx)].get();
}

// The source is looked up again if awake found none, because Config::MyAudioClic may have been set
// since then.
void InGara::PlayClick() {
    if (!FxAudio) FxAudio = Config::MyAudioClic;
    if (sl::AudioSource* a = FxAudio.get()) a->play();
}

// Polled each frame, so the arrows follow activeObjectIdx whichever method changed it. At the
// first car the left arrow is hidden, at the last car the right one.
void InGara::update() {
    int last = Last();
    int p = activeObjectIdx;
    if (p != 0 && p != last) {
        show(BtnLeft, true);
        show(BtnRight, true);
    }
    if (p == 0) {
        show(BtnLeft, false);
        show(BtnRight, true);
    }
    if (p == last) {
        show(BtnRight, false);
        show(BtnLeft, true);
    }
    // Rereading the store keeps the label right when the balance changes outside this class.
    if (sl::Text* coin = TextCoin.get())
        coin->setText(std::to_string(StoredKeys::Coin.read(engine().prefs())));
}

void InGara::Left() { Browse(-1); }
void InGara::Right() { Browse(+1); }

// Moves by one and wraps at both ends: with last = 3, going right from 3 gives 4 and then 0, going
// left from 0 gives -1 and then 3. With no cars it returns before the index is touched.
void InGara::Browse(int delta) {
    PlayClick();
    int last = Last();
    if (last < 0) return;
    activeObjectIdx += delta;
    if (activeObjectIdx < 0) activeObjectIdx = last;
    if (activeObjectIdx > last) activeObjectIdx = 0;
    currentCar = activeObjectIdx;
    ShowCar();
}

// Leaves one display object active and makes the orbit camera circle it. If that slot is empty the
// camera keeps its former target.
void InGara::ShowCar() {
    for (int i = 0; i < int(Carlist.size()); ++i) show(Carlist[size_t(i)], i == activeObjectIdx);
    if (GarageOrbitCamera* orbit = mouseOrbitScript.get())
        if (activeObjectIdx >= 0 && activeObjectIdx < int(Carlist.size()))
            if (sl::GameObject* car = Carlist[size_t(activeObjectIdx)].get()) orbit->target = &car->transform();
    ChangeIndexCar();
}

// Reads the store instead of the cached `bought`, so the answer does not depend on ChangeIndexCar
// having run for this car. A missing entry counts as not owned.
bool InGara::ShownCarOwned() const {
    CarManager* entry = Shown();
    if (!entry) return false;
    return entry->isUnlock ||
           StoredKeys::carUnlockCarousel(entry->ID).read(const_cast<InGara*>(this)->engine().prefs()) == 1;
}

// Can be called at any time, as it derives everything from the shown entry and the store. It also
// renews `bought`, which describes the car on display and not the selected one.
void InGara::ChangeIndexCar() {
    CarManager* entry = Shown();
    if (!entry) return;
    bought = StoredKeys::carUnlockCarousel(entry->ID).read(engine().prefs());
    if (sl::Text* price = TextUnlock.get()) price->setText(std::to_string(entry->PriceToUnlock) + "$");
    bool owned = entry->isUnlock || bought == 1;
    // In the character corner the buttons stay hidden; coming back shows the right one.
    bool inCorner = StepCharacter == "Chooser";
    show(BtnSelectCar, owned && !inCorner);
    show(BtnBuyCar, !owned && !inCorner);
    // Both are positions in the carousel, so browsing away from the selected car turns the label
    // back to "SELECT".
    bool selected = activeObjectIdx == CarSelect;
    if (BtnSelectCar)
        if (auto* image = BtnSelectCar->getComponent<sl::UiImage>())
            if (auto& sprite = selected ? Select_Off : Select_On) image->sprite = sprite;
    if (sl::Text* label = TextSelect.get()) label->setText(selected ? "SELECTED" : "SELECT");

    // Bars still filling for the previous car are stopped first; otherwise, when browsing faster
    // than the 0.8 s fill, two tweens would drive the same bar.
    for (auto& handle : barTweens_) handle.cancel();
    barTweens_.clear();
    InDexCar* stats = entry->inDexCar.get();
    // A car without stats keeps these zeros, so its bars run empty instead of showing the previous
    // car's values.
    float values[4] = {0, 0, 0, 0};
    if (stats) {
        values[0] = stats->Speed;
        values[1] = stats->Power;
        values[2] = stats->Brake;
        values[3] = stats->Drift;
    }
    // The order of `values` must match the bars and texts in the scene. Either list may hold fewer
    // than four, hence the separate size checks.
    for (size_t i = 0; i < 4; ++i) {
        if (i < UiIndexCar.size())
            if (sl::UiImage* bar = UiIndexCar[i].get())
                barTweens_.push_back(sl::Tween::fillAmount(bar->gameObject(), values[i], 0.8f));
        if (i < TextIndexCar.size())
            if (sl::Text* text = TextIndexCar[i].get()) text->setText(floatText(values[i]));
    }
    // The rank follows in smaller type through a size tag, and the tag is left out for an empty
    // rank so that no stray spaces are added.
    if (sl::Text* name = TextNameCar.get())
        name->setText(stats ? stats->NameCar + (stats->RankCar.empty() ? "" : "  <size=14>" + stats->RankCar + "</size>")
                            : "");
}

// Buying does not select the car: CarSelect stays as it was until SelectCar is called.
void InGara::BuyCar() {
    PlayClick();
    CarManager* entry = Shown();
    if (!entry) return;
    sl::Prefs& prefs = engine().prefs();
    int coin = StoredKeys::Coin.read(prefs);
    // A balance of 0 is refused even for a price of 0. With 1500 coins and a price of 1000 the
    // purchase goes through and leaves 500.
    if (coin > 0 && coin >= entry->PriceToUnlock) {
        show(BtnSelectCar, true);
        show(BtnBuyCar, false);
        bought = 1;
        int left = coin - entry->PriceToUnlock;
        if (sl::Text* text = TextCoin.get()) text->setText(std::to_string(left));
        StoredKeys::Coin.write(prefs, left);
        // Has to be written before ChangeIndexCar, which rereads this key; otherwise the buy
        // button would come straight back.
        StoredKeys::carUnlockCarousel(entry->ID).write(prefs, 1);
        ChangeIndexCar();
    } else {
        // The message goes through the ads manager if there is one, else through a device toast;
        // the coin offer opens in both cases.
        if (AdsManager* ads = AdsManager::instance.get())
            ads->ShowMessage("Not enough cash");
        else
            engine().device().showToast("Not enough cash");
        show(PopUpGetCoin, true);
    }
}

void InGara::GetCoin() {
    PlayClick();
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) {
        engine().device().showToast("No internet connection!");
        return;
    }
    // Paid only for a video watched to the end; the coins reach the store even if the player
    // has left the garage by then.
    sl::EngineContext* context = &engine();
    // The callback may run after this object is gone, so it captures the context pointer for the
    // payment and a reference, checked before use, for the widgets. Capturing `this` would leave a
    // dangling pointer.
    sl::Ref<InGara> self(this);
    ads->ShowRewardVideo([context, self] {
        sl::Prefs& prefs = context->prefs();
        const int coin = StoredKeys::Coin.read(prefs);
        // Adds 1000 unless that would overflow int: 200 becomes 1200, while a balance above
        // 2147482647 stays as it is.
        StoredKeys::Coin.write(prefs, coin > std::numeric_limits<int>::max() - 1000 ? coin : coin + 1000);
        prefs.save();
        if (InGara* garage = self.get()) {
            show(garage->PopUpGetCoin, false);
            if (sl::Text* text = garage->TextCoin.get()) text->setText(std::to_string(StoredKeys::Coin.read(prefs)));
        }
    }, "");
}

void InGara::ExitPopup() { show(PopUpGetCoin, false); }

// Makes the shown car the one to drive. Without Config::carManager the position falls back to 0
// and the ownership test is skipped.
void InGara::SelectCar() {
    PlayClick();
    int n = Config::carManager ? activeObjectIdx : 0;
    // A car neither free nor bought cannot become the one to drive.
    if (Config::carManager && !ShownCarOwned()) return;
    CarSelect = n;
    // The label and sprite are set here directly, since ChangeIndexCar is not called on this path.
    if (BtnSelectCar)
        if (auto* image = BtnSelectCar->getComponent<sl::UiImage>())
            if (auto& sprite = n == activeObjectIdx ? Select_Off : Select_On) image->sprite = sprite;
    if (sl::Text* label = TextSelect.get()) label->setText(n == activeObjectIdx ? "SELECTED" : "SELECT");
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::carId.write(prefs, n);
    prefs.save();
    Config::STATUS = StatusGame::Start;
    Config::PlayerControl = PlayerControlEnum::Car;
}

// The tab sprites and the door are handled here, the panels and the camera in SelectCharacterUI.
// An index other than 1 or 2 only makes the click sound.
void InGara::Pick(int index) {
    PlayClick();
    if (index == 2) {
        setSprite(BtnCar, Car_Off);
        setSprite(BtnCharacter, Character_On);
        if (sl::Animator* door = Door.get()) door->play("DoorGara");
        SelectCharacterUI("Chooser");
    } else if (index == 1) {
        setSprite(BtnCar, Car_On);
        setSprite(BtnCharacter, Character_Off);
        if (sl::Animator* door = Door.get()) door->play("CloseDoorGara");
        SelectCharacterUI("Back");
    }
}

// Repeating the current step returns early, so a second tap neither restarts the camera counter
// nor spawns another fade. Any step other than "Chooser" gets the car panels, but lateUpdate moves
// the camera only for "Chooser" and "Back".
void InGara::SelectCharacterUI(const std::string& step) {
    PlayClick();
    if (step == StepCharacter) return;
    StepCharacter = step;
    sl::Transform* cam = mainCamera.get();
    if (cam) {
        // The move blends from this recorded pose, so it starts where the camera stands, even if
        // an earlier move was cut short.
        viewStartPos = cam->position();
        viewStartRot = cam->rotation();
    }
    // Zero starts the move; the counter rests at kPi when no move is running.
    countViewMove = 0;
    bool chooser = step == "Chooser";
    if (chooser) {
        show(BtnBuyCar, false);
        show(BtnSelectCar, false);
        show(Car, false);
        show(LRCar, false);
        show(UIInforCar, false);
        show(Character, true);
        show(CanvasCharacter, true);
    } else {
        // ChangeIndexCar is not called here, so the right one of the two buttons is worked out
        // again from ownership.
        bool owned = ShownCarOwned();
        show(BtnSelectCar, owned);
        show(BtnBuyCar, !owned);
        show(Car, true);
        show(LRCar, true);
        show(UIInforCar, true);
        show(Character, false);
        show(CanvasCharacter, false);
        viewReturnPos = viewStartPos;
        viewReturnRot = viewStartRot;
    }
    // The orbit camera and the step controller also move the garage camera, so they are off in the
    // character corner, where lateUpdate alone should place it.
    if (GarageOrbitCamera* orbit = mouseOrbitScript.get()) orbit->setEnabled(!chooser);
    if (GarageSmash* smash = garageSmash.get()) smash->setEnabled(!chooser);
    if (auto fade = engine().resources().load("Fade")) sl::instantiate(scene(), *fade);
}

// Advances the counter from 0 to kPi and places the camera from it. At the default speed of 4.5 a
// move lasts about 3.14 / 4.5 = 0.7 s. Capping the counter before Ease makes the last frame use
// exactly kPi, and the next frame then returns at the top.
void InGara::lateUpdate() {
    sl::Transform* cam = mainCamera.get();
    if (!cam || countViewMove >= kPi) return;
    float dt = time().deltaTime();
    if (StepCharacter == "Chooser") {
        countViewMove += dt * SpeedCamMove;
        if (countViewMove >= kPi) {
            countViewMove = kPi;
            show(CanvasCharacter, true);
        }
        sl::Transform* target = CustumView_Character.get();
        sl::Transform* look = CustumView_CharacterLook.get();
        // Without a target the camera stays put, but the counter has already advanced, so the move
        // still ends.
        if (!target) return;
        float e = ViewMove::Ease(countViewMove);
        sl::Vec3 to = target->position();
        // With a look point the camera turns to face it from the final position, not from where it
        // is now, so the end rotation stays fixed during the move. Otherwise the target's own
        // rotation is used.
        sl::Quat toRot = look ? sl::lookRotation(look->position() - to) : target->rotation();
        cam->setPosition(ViewMove::Slerp(viewStartPos, to, e));
        cam->setRotation(glm::slerp(viewStartRot, toRot, e));
    } else if (StepCharacter == "Back") {
        countViewMove = std::min(countViewMove + dt * SpeedCamMove, kPi);
        float e = ViewMove::Ease(countViewMove);
        cam->setPosition(ViewMove::Slerp(viewStartPos, viewReturnPos, e));
        cam->setRotation(glm::slerp(viewStartRot, viewReturnRot, e));
    }
}

void InGara::ButtonBackMenu() {
    PlayClick();
    GameManager::Instance(scene()).LoadScene("Menu");
}

// Four members are registered both as fields and as state. countViewMove is in neither group, so
// it begins at kPi and no camera move runs until a tab is chosen.
SL_REGISTER_COMPONENT(InGara) {
    t.field("mainCamera", &InGara::mainCamera)
        .field("BtnBuyCar", &InGara::BtnBuyCar)
        .field("BtnSelectCar", &InGara::BtnSelectCar)
        .field("Select_On", &InGara::Select_On)
        .field("Select_Off", &InGara::Select_Off)
        .field("TextSelect", &InGara::TextSelect)
        .field("TextUnlock", &InGara::TextUnlock)
        .field("TextCoin", &InGara::TextCoin)
        .field("TextNameCar", &InGara::TextNameCar)
        .field("PopUpGetCoin", &InGara::PopUpGetCoin)
        .field("UiIndexCar", &InGara::UiIndexCar)
        .field("TextIndexCar", &InGara::TextIndexCar)
        .field("BtnLeft", &InGara::BtnLeft)
        .field("BtnRight", &InGara::BtnRight)
        .field("Door", &InGara::Door)
        .field("BtnCar", &InGara::BtnCar)
        .field("BtnCharacter", &InGara::BtnCharacter)
        .field("Car_On", &InGara::Car_On)
        .field("Car_Off", &InGara::Car_Off)
        .field("Character_On", &InGara::Character_On)
        .field("Character_Off", &InGara::Character_Off)
        .field("Car", &InGara::Car)
        .field("Character", &InGara::Character)
        .field("LRCar", &InGara::LRCar)
        .field("CanvasCharacter", &InGara::CanvasCharacter)
        .field("UIInforCar", &InGara::UIInforCar)
        .field("Carlist", &InGara::Carlist)
        .field("IndexList", &InGara::IndexList)
        .field("activeObjectIdx", &InGara::activeObjectIdx)
        .field("currentCar", &InGara::currentCar)
        .field("CarSelect", &InGara::CarSelect)
        .field("bought", &InGara::bought)
        .field("StepCharacter", &InGara::StepCharacter)
        .field("CustumView_Character", &InGara::CustumView_Character)
        .field("CustumView_CharacterLook", &InGara::CustumView_CharacterLook)
        .field("mouseOrbitScript", &InGara::mouseOrbitScript)
        .field("garageSmash", &InGara::garageSmash)
        .field("SpeedCamMove", &InGara::SpeedCamMove)
        .field("FxAudio", &InGara::FxAudio)
        .state("activeObjectIdx", &InGara::activeObjectIdx)
        .state("CarSelect", &InGara::CarSelect)
        .state("bought", &InGara::bought)
        .state("StepCharacter", &InGara::StepCharacter)
        .handler("Left", &InGara::Left)
        .handler("Right", &InGara::Right)
        .handler("Pick", &InGara::Pick)
        .handler("ButtonBackMenu", &InGara::ButtonBackMenu)
        .handler("BuyCar", &InGara::BuyCar)
        .handler("GetCoin", &InGara::GetCoin)
        .handler("ExitPopup", &InGara::ExitPopup)
        .handler("SelectCar", &InGara::SelectCar);
}
