#include "game/garage/TestGetInCar.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/camera/CameraMove.h"
#include "game/character/Character.h"
#include "game/character/CharacterInteraction.h"
#include "game/core/Config.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarInfoSmash.h"
#include "game/missions/ManageMission.h"
#include "game/missions/MissionSmash.h"
#include "game/ui/ManageDialog.h"
#include "game/vehicle/CarPhysics.h"

namespace {
void show(const sl::Ref<sl::GameObject>& ref, bool on) {
    if (sl::GameObject* go = ref.get()) go->setActive(on);
}
void showControls(bool on) {
    if (sl::GameObject* controls = Config::AllControl.get()) controls->setActive(on);
}

}  // namespace

void TestGetInCar::awake() {
    Config::TestGetInCar = this;
    GetInOutCarUI(0);
}

void TestGetInCar::start() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->HideBanner();
    // The player starts on foot: the walking controls stay up (hiding them here would leave a
    // touch player unable to move until a car came in reach).
    ShowCoins();
    sl::Prefs& prefs = engine().prefs();
    int last = std::max(0, int(LevelMega.size()) - 1);
    if (StoredKeys::WinLevelMega.read(prefs) == 1) {
        CurrentLevel = StoredKeys::UnlockLevelMegramp.readClamped(prefs, 0, last);
        StoredKeys::WinLevelMega.write(prefs, 0);
        // The level being played is the one the next win stores as won.
        StoredKeys::CurrentLevelMegaramp.write(prefs, CurrentLevel);
        prefs.save();
    } else {
        CurrentLevel = StoredKeys::CurrentLevelMegaramp.readClamped(prefs, 0, last);
    }
    for (int i = 0; i < int(LevelMega.size()); ++i) show(LevelMega[size_t(i)], i == CurrentLevel);
}

void TestGetInCar::update() {
    ShowCoins();
    // The coin corner (the first label's panel) shares the top right with the shop panels on
    // foot and with the race's nitro gauge while driving: it gives way to the race.
    if (sl::Text* t = TextCoin1.get())
        if (sl::Transform* corner = t->transform().parent())
            corner->gameObject().setActive(Config::PlayerControl != PlayerControlEnum::Car);
}

void TestGetInCar::ShowCoins() {
    std::string coins = std::to_string(StoredKeys::Coin.read(engine().prefs()));
    if (sl::Text* t = TextCoin1.get()) t->setText(coins);
    if (sl::Text* t = TextCoin2.get()) t->setText(coins);
}

void TestGetInCar::GetInOutCarUI(int status) {
    if (status == currentStatusInterrractCar) return;
    currentStatusInterrractCar = status;
    show(GetInCar, status == 1);
}

void TestGetInCar::InterractWithCar(CarInfoSmash* item) {
    if (carInUse) return;  // driving: nobody walks among the cars
    if (item == currentCar.get() && (item == nullptr || Step != "None")) return;
    bool changed = item != currentCar.get();
    currentCar = item;
    // The selected car follows the car in reach, also when the player goes straight from one
    // car to the next.
    if (changed && item) {
        sl::Prefs& prefs = engine().prefs();
        StoredKeys::carId.write(prefs, item->ID);
        prefs.save();
    }
    SetStep(item ? "Interract" : "None");
}

void TestGetInCar::SetStep(const std::string& step) {
    if (step == Step) return;
    Step = step;
    if (step == "None") {
        show(GetInCar, false);
        showControls(true);
    } else if (step == "Interract") {
        show(GetInCar, true);
    }
}

void TestGetInCar::OnClickGetInCar() {
    CarInfoSmash* car = currentCar.get();
    // Only at a car in reach, and once: a second press must not start a second countdown.
    if (!car || carInUse || Step != "Interract") return;
    if (!car->isCarAvailable()) {
        engine().device().showToast("This car is locked");
        return;
    }
    CarPhysics* physics = car->gameObject().getComponent<CarPhysics>();
    if (!physics) {
        sl::Log::warning("TestGetInCar: parked car " + std::to_string(car->ID) + " cannot be driven");
        return;
    }
    // The picked car is the one the player drives from now on; the camera's focus switch
    // (when the character is seated) makes it the controlled one.
    Config::MyPlayer = physics;
    if (Character* character = Config::MyCharacter.get()) {
        // Only once the walk to the door has really begun (the character may not be able to).
        character->InputInteraction(true);
        CharacterInteraction* walk = character->interaction.get();
        if (!walk || walk->state == CharacterInteraction::State::Move) return;
    } else if (CameraMove* cam = Config::cameraMove.get()) {
        // Nobody on foot (no character model): the driver is seated at once.
        cam->ChangeControlFocus(PlayerControlEnum::Car, false);
    }
    carInUse = car;
    // The car is held until GO: input counts again from then on.
    ManageMission::SetStep(Config::stepIntroCam);
    showControls(false);
    if (AdsManager* ads = AdsManager::instance.get()) ads->HideBanner();
    show(Cam1, false);
    show(Cam2, true);
    Config::SCENE = SceneEnum::Game;
    Config::STATUS = StatusGame::Start;
    show(a, false);
    for (auto& ref : AllCars)
        if (sl::GameObject* go = ref.get(); go && go != &car->gameObject()) go->setActive(false);
    show(GetInCar, false);
    invoke("Countdown", kCountdownWait, [this] { RunCountdown(); });
    invoke("ControlsBack", kCountdownWait + kControlsBack, [] { showControls(true); });
}

void TestGetInCar::RunCountdown() {
    sl::Transform* center = CenterPoin.get();
    if (!center) return;
    countdownRunning = true;
    piecesArrived = 0;
    struct Piece {
        sl::Ref<sl::GameObject>& go;
        float delay;
    };
    Piece pieces[] = {{Number_3a, 1}, {Number_3b, 1}, {Number_2a, 2}, {Number_2b, 2},
                      {Number_1a, 3}, {Number_1b, 3}, {Go_1, 4},      {Go_2, 4}};
    // Every countdown starts from the pieces' places in the scene.
    for (int i = 0; i < 8; ++i)
        if (sl::GameObject* go = pieces[i].go.get())
            if (auto* rect = go->getComponent<sl::RectTransform>()) {
                if (!pieceStartKnown_) pieceStart_[i] = rect->anchoredPosition;
                rect->anchoredPosition = pieceStart_[i];
            }
    pieceStartKnown_ = true;
    for (Piece& p : pieces) {
        sl::GameObject* go = p.go.get();
        if (!go) continue;
        go->setActive(true);
        bool last = &p.go == &Go_2;
        auto move = sl::Tween::move(*go, center->position(), 1.0f).setDelay(p.delay).setEase(ease);
        if (move.isRunning())
            move.setOnComplete([this, go, last] { Arrive(go, last); });
        else  // no tween system: the pieces still arrive on time
            invoke("Arrive", p.delay + 1.0f, [this, go, last] { Arrive(go, last); });
    }
}

void TestGetInCar::Arrive(sl::GameObject* piece, bool last) {
    if (piece) piece->setActive(false);
    ++piecesArrived;
    if (!last) return;
    countdownRunning = false;
    show(a, true);
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBanner();
    if (ManageDialog* dialogs = Config::MyManageDialog.get()) dialogs->isReadyTime = true;
    ManageMission::SetStep(Config::stepInGameButNotReady);
    if (MissionSmash* race = Config::MySmash.get()) race->StartWithDriver();
}

void TestGetInCar::OnClickGetOutCar() {
    if (Config::PlayerControl != PlayerControlEnum::Car) showControls(true);
    if (Character* character = Config::MyCharacter.get()) character->InputInteraction(false);
    Config::STATUS = StatusGame::Stop;
    Config::SCENE = SceneEnum::Garage;
    carInUse = nullptr;
    // The control focus goes back to the character with the camera's switch, once out.
}

void TestGetInCar::onClick_Next() {
    sl::Ref<TestGetInCar> self(this);
    AdsManager::Request([self] {
        if (TestGetInCar* t = self.get()) GameManager::Instance(t->scene()).LoadScene("FreeMode");
    }, "NextLevelFree");
}

SL_REGISTER_COMPONENT(TestGetInCar) {
    t.field("currentCar", &TestGetInCar::currentCar)
        .field("Step", &TestGetInCar::Step)
        .field("currentStatusInterrractCar", &TestGetInCar::currentStatusInterrractCar)
        .field("GetInCar", &TestGetInCar::GetInCar)
        .field("Cam1", &TestGetInCar::Cam1)
        .field("Cam2", &TestGetInCar::Cam2)
        .field("AllCars", &TestGetInCar::AllCars)
        .field("TextCoin1", &TestGetInCar::TextCoin1)
        .field("TextCoin2", &TestGetInCar::TextCoin2)
        .field("LevelMega", &TestGetInCar::LevelMega)
        .field("CurrentLevel", &TestGetInCar::CurrentLevel)
        .field("LevelUnlock", &TestGetInCar::LevelUnlock)
        .field("CenterPoin", &TestGetInCar::CenterPoin)
        .field("Number_3a", &TestGetInCar::Number_3a)
        .field("Number_3b", &TestGetInCar::Number_3b)
        .field("Number_2a", &TestGetInCar::Number_2a)
        .field("Number_2b", &TestGetInCar::Number_2b)
        .field("Number_1a", &TestGetInCar::Number_1a)
        .field("Number_1b", &TestGetInCar::Number_1b)
        .field("Go_1", &TestGetInCar::Go_1)
        .field("Go_2", &TestGetInCar::Go_2)
        .field("a", &TestGetInCar::a)
        .field("ease", &TestGetInCar::ease)
        .state("Step", &TestGetInCar::Step)
        .state("currentCar", &TestGetInCar::currentCar)
        .state("carInUse", &TestGetInCar::carInUse)
        .state("CurrentLevel", &TestGetInCar::CurrentLevel)
        .state("countdownRunning", &TestGetInCar::countdownRunning)
        .state("piecesArrived", &TestGetInCar::piecesArrived)
        .handler("OnClickGetInCar", &TestGetInCar::OnClickGetInCar)
        .handler("OnClickGetOutCar", &TestGetInCar::OnClickGetOutCar)
        .handler("onClick_Next", &TestGetInCar::onClick_Next);
}
