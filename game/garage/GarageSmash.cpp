/*
 * Runs the garage as a small state machine of three strings: Step for the main screen, StepCustom
 * and StepCharacter for the pages inside it. Buttons, Escape and InterractWithCar change them
 * through the Select methods, which ignore a repeated step; the two page selectors also restart
 * the camera move with CapturePose. lateUpdate moves the camera according to these strings, and a
 * "Back" page ends by setting Step to "None". StepLoading runs beside them: 0 no load, 1 waiting,
 * 2 ready for OnClickPlay.
 */
#include "game/garage/GarageSmash.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/EngineContext.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/UiImage.h"
#include "game/camera/CameraMove.h"
#include "game/core/Config.h"
#include "game/core/GameManager.h"
#include "game/core/SceneMusic.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/CarManager.h"
#include "game/garage/FirstLaunch.h"
#include "game/garage/ViewMove.h"

namespace {
void show(const sl::Ref<sl::GameObject>& ref, bool on) {
    if (sl::GameObject* go = ref.get()) go->setActive(on);
}
}  // namespace

void GarageSmash::awake() {
    Config::garageSmash = this;
    if (!audioClic) audioClic = Config::MyAudioClic;
    SelectUI("None");
    SelectCustomUI("None", false);
    TimeFirstLaunch = FirstLaunch::Ensure(engine());
    show(LoadingPanel, false);
}

void GarageSmash::onEnable() {
    sl::AudioListener::setPaused(false);
    PlayMusicBackground(true);
}

// Acts on the return from a pause, not on its start: with muteAll set, the listener is paused when
// the application resumes.
void GarageSmash::onApplicationPause(bool paused) {
    if (!paused && Config::muteAll) sl::AudioListener::setPaused(true);
}

void GarageSmash::PlayClick() {
    // awake makes the same lookup, but Config::MyAudioClic may have been empty then, so each click
    // tries again until a source is found.
    if (!audioClic) audioClic = Config::MyAudioClic;
    if (sl::AudioSource* a = audioClic.get()) a->play();
}

void GarageSmash::HideControls() {
    if (sl::GameObject* controls = Config::AllControl.get()) controls->setActive(false);
}

// Starts a new camera move from the pose the camera has now. A page change in the middle of a move
// therefore continues from that point without a jump; countViewMove then runs from 0 to kPi.
void GarageSmash::CapturePose() {
    startPos = transform().position();
    startRot = transform().rotation();
    countViewMove = 0;
}

void GarageSmash::SelectUI(const std::string& step) {
    if (step == Step) return;
    Step = step;
    if (step == "Customize") {
        // The pose to which the "Back" page flies. It is saved on entering the screen only, so
        // switching between pages inside it does not change the way home.
        returnPos = transform().position();
        returnRot = transform().rotation();
        SelectCustomUI("Paint", false);
        HideControls();
    } else if (step == "Character") {
        returnPos = transform().position();
        returnRot = transform().rotation();
        SelectCharacterUI("Chooser");
        HideControls();
    } else if (step == "Loading") {
        HideControls();
        sl::Prefs& prefs = engine().prefs();
        // The car chosen in the carousel is already stored; only a car the player stands at
        // replaces it.
        if (CarInfoSmash* car = currentCar.get()) StoredKeys::carId.write(prefs, car->ID);
        prefs.save();
        StepLoading = 1;
        countWait2Sec = 0;
        PlayMusicBackground(false);
        // Drops a load still held from an earlier attempt, so that loadingLevel is the only one
        // pending.
        ForgetLoad();
        loadingLevel = engine().scenes().loadAsync("FreeMode");
        // Holds the loaded scene back until OnClickPlay allows it; without this the garage could
        // vanish before the player presses play.
        loadingLevel->allowSceneActivation = false;
        show(LoadingPanel, true);
        show(BtnPlay, false);
    }
}

void GarageSmash::SelectCustomUI(const std::string& step, bool) {
    if (step == StepCustom) return;
    // Leaving a page comes first, while StepCustom still names the old one. The tire and paint
    // pages need a car to put back; the plate page does not, since ChangePlate works on
    // materialPlate with the stored number.
    if (StepCustom == "Tire" || StepCustom == "Plate" || StepCustom == "Paint") {
        if (CarInfoSmash* car = currentCar.get()) {
            if (StepCustom == "Tire") car->RestoreTire();
            if (StepCustom == "Paint") car->SetMainTexture();
        }
        if (StepCustom == "Plate") ChangePlate(StoredKeys::plate.read(engine().prefs()));
    } else if (StepCustom == "Music") {
        PlayMusicBackground(true);
    }
    StepCustom = step;
    CapturePose();
    if (step != "None")
        if (CameraMove* cam = Config::cameraMove.get()) cam->ChangeControlFocus(PlayerControlEnum::None, true);
    if (step == "Tire" || step == "Plate") {
        PlayClick();
    } else if (step == "Music") {
        PlayClick();
        PlayMusicBackground(false);
    }
}

void GarageSmash::SelectCharacterUI(const std::string& step) {
    if (step == StepCharacter) return;
    StepCharacter = step;
    CapturePose();
    if (step != "None")
        if (CameraMove* cam = Config::cameraMove.get()) cam->ChangeControlFocus(PlayerControlEnum::None, true);
    // Both ends of the character screen get a fade, on the way in and on the way back. A missing
    // "Fade" resource just means no fade.
    if (step == "Chooser" || step == "Back")
        if (auto fade = engine().resources().load("Fade")) sl::instantiate(scene(), *fade);
}

void GarageSmash::update() {
    float dt = time().deltaTime();
    if (input().getKeyDown("escape")) {
        // Loading is tested first because it can be cancelled whatever Step says. In "Customize",
        // a second Escape during the flight back changes nothing, as StepCustom is already "Back".
        if (StepLoading != 0)
            OnClickPlayAbort();
        else if (Step == "Customize")
            SelectCustomUI("Back", false);
        else if (Step == "Character")
            OnClickBackCharacter();
        else
            OnClickMenu();
    }
    if (StepLoading == 1 && loadingLevel) {
        countWait2Sec += dt;
        // The bar follows the slower of the two: with half of kLoadWait gone it shows at most 0.5,
        // even if the load has reached 0.9, which counts as full.
        if (sl::UiImage* bar = LoadingBar.get())
            bar->setFillAmount(std::min(countWait2Sec / kLoadWait, loadingLevel->progress() / 0.9f));
        // Needs both the minimum wait and a nearly finished load. Moving to 2 ends this block, so
        // the play button is shown once and the bar stops where it is.
        if (countWait2Sec > kLoadWait && loadingLevel->progress() > 0.8f) {
            StepLoading = 2;
            countWait2Sec = 0;
            show(BtnPlay, true);
        }
    }
}

void GarageSmash::lateUpdate() { DriveCamera(); }

void GarageSmash::DriveCamera() {
    float dt = time().deltaTime();
    sl::Transform& cam = transform();
    bool back = (Step == "Character" && StepCharacter == "Back") || (Step == "Customize" && StepCustom == "Back");
    if (back) {
        // Tested before the counter advances: the frame that reaches kPi still places the camera,
        // and the next one leaves for "None". The min below makes the counter land exactly on kPi,
        // so this test is sure to be met.
        if (countViewMove >= kPi) {
            SelectUI("None");
            return;
        }
        countViewMove = std::min(countViewMove + dt * SpeedCamMove, kPi);
        float e = ViewMove::Ease(countViewMove);
        cam.setPosition(ViewMove::Slerp(startPos, returnPos, e));
        cam.setRotation(glm::slerp(startRot, returnRot, e));
    } else if (Step == "Customize" && StepCustom == "Paint") {
        if (countViewMove < 0.95f * kPi) {
            countViewMove += dt * SpeedCamMove;
            // The last 5 % of the ease is skipped: once past 0.95 * kPi the counter jumps to the
            // end, and later frames hold the camera at normalCam. The rotation is not touched on
            // this page.
            if (countViewMove >= 0.95f * kPi) countViewMove = kPi;
            cam.setPosition(ViewMove::Slerp(startPos, normalCam, ViewMove::Ease(countViewMove)));
        } else {
            cam.setPosition(normalCam);
        }
    } else if (Step == "Character" || Step == "Customize") {
        // The remaining pages only advance the counter here; the camera is not moved by this
        // method.
        countViewMove = std::min(countViewMove + dt * SpeedCamMove, kPi);
    }
}

// Cancels before letting go of the handle, since cancelAsync needs it. With no load pending it
// changes nothing.
void GarageSmash::ForgetLoad() {
    if (loadingLevel) engine().scenes().cancelAsync(loadingLevel);
    loadingLevel.reset();
}

void GarageSmash::OnClickLoading() { SelectUI("Loading"); }

void GarageSmash::OnClickPlay() {
    PlayMusicBackground(false);
    if (StepLoading != 2 || !loadingLevel) return;
    loadingLevel->allowSceneActivation = true;
    // With the handle gone, a later ForgetLoad cannot cancel the scene that is now being
    // activated.
    loadingLevel.reset();
    StepLoading = 0;
}

void GarageSmash::OnClickPlayAbort() {
    // The held scene must never activate: backing out returns to a fresh garage.
    ForgetLoad();
    StepLoading = 0;
    engine().scenes().load("Garage");
}

void GarageSmash::OnClickMenu() {
    PlayMusicBackground(false);
    GameManager::Instance(scene()).LoadScene("Menu");
}

void GarageSmash::OnClickPaint() { SelectUI("Customize"); }
void GarageSmash::OnClickCharacter() { SelectUI("Character"); }
void GarageSmash::OnClickTire() { SelectCustomUI("Tire", false); }
void GarageSmash::OnClickPlate() { SelectCustomUI("Plate", false); }
void GarageSmash::OnClickMusic() { SelectCustomUI("Music", false); }
void GarageSmash::OnClickPainter() { SelectCustomUI("Paint", false); }
void GarageSmash::OnClickBack() { SelectCustomUI("Back", false); }

// The figure is rebuilt from the stored "char-id" before the flight back starts, so the pick is
// already standing there when the camera returns.
void GarageSmash::OnClickBackCharacter() {
    InstanceCharacter();
    SelectCharacterUI("Back");
}

void GarageSmash::OnClickLeaderboard() { PlayClick(); }
void GarageSmash::OnClickAchivement() { PlayClick(); }
void GarageSmash::OnClickResetPlayerPref() { StoredKeys::DeleteAll(engine().prefs()); }

void GarageSmash::OnClickUnlock() {
    CarInfoSmash* car = currentCar.get();
    if (!car) return;
    // A balance equal to the price is enough: 300 coins against a price of 300 leave 0. With less,
    // the click sound is the only effect.
    if (Config::COINS < car->PriceToUnlock) {
        PlayClick();
        return;
    }
    Config::COINS -= car->PriceToUnlock;
    sl::Prefs& prefs = engine().prefs();
    // The unlock and the new balance are both written before the single save, so they are stored
    // together. Config::COINS is the running balance and has to match the stored one.
    StoredKeys::carUnlocked(car->ID).write(prefs, 1);
    StoredKeys::coins.write(prefs, Config::COINS);
    prefs.save();
}

void GarageSmash::InterractWithCar(CarInfoSmash* item) {
    if (StepLoading != 0) return;
    // A repeated call for the same car is dropped unless Step is "None". That exception lets the
    // player open the car again after coming back from a screen, when currentCar still holds it. A
    // repeated null is dropped in every step.
    if (item == currentCar.get() && (item == nullptr || Step != "None")) return;
    currentCar = item;
    SelectUI(item ? "Interract" : "None");
}

void GarageSmash::ChangePlate(int plate) {
    if (!materialPlate || texturePlates.empty()) return;
    // The upper bound is 7 or the last texture, whichever is smaller: with 3 textures, plate 9
    // becomes 2. The check for an empty list above keeps that bound from falling to -1.
    int i = std::clamp(plate, 0, std::min(7, int(texturePlates.size()) - 1));
    materialPlate->setMainTexture(texturePlates[size_t(i)]);
}

void GarageSmash::PlayMusicBackground(bool yes) {
    // The scene's music player keeps the play position in Config::AudioTime across scenes.
    if (SceneMusic* m = music.get()) m->PlayMusicBackground(yes);
}

// Replaces the walking character with the stored one. The place comes from the present character,
// or, when there is none, from the Spawn of the stored car; with neither, nothing is built.
// Config::Step is set before these checks, so it changes even then.
void GarageSmash::InstanceCharacter() {
    Config::Step = Config::stepInGameButNotReady;
    sl::Vec3 position{0};
    float yaw = 0;
    if (sl::GameObject* old = Config::MyCharacterGO.get()) {
        // Position and yaw must be read before destroyImmediate, after which the old object is
        // gone.
        position = old->transform().position();
        yaw = old->transform().eulerAngles().y;
        scene().destroyImmediate(*old);
    } else if (!allCars.empty()) {
        // allCars is not empty here, so the range 0 to size - 1 is valid.
        int n = StoredKeys::carId.readClamped(engine().prefs(), 0, int(allCars.size()) - 1);
        CarManager* car = allCars[size_t(n)].get();
        sl::Transform* spawn = car ? car->Spawn.get() : nullptr;
        if (!spawn) return;
        position = spawn->position();
        yaw = spawn->eulerAngles().y;
    } else {
        return;
    }
    GameManager& gm = GameManager::Instance(scene());
    int count = int(gm.listCharacterMenu.size());
    // The menu list supplies only the count; the prefab itself comes from the resources. With 5
    // entries the range is 0 to 4, and an empty list still gives 0 to 0.
    int k = StoredKeys::charId.readClamped(engine().prefs(), 0, std::max(0, count - 1));
    auto prefab = engine().resources().load("character/Character" + std::to_string(k));
    if (!prefab) return;
    sl::GameObject& go = sl::instantiate(scene(), *prefab, position, sl::Quat(1, 0, 0, 0));
    go.setName("Character");
    // Only the yaw is carried over, so the new character stands upright even if the old one was
    // tilted.
    go.transform().setRotation(sl::quatFromEuler({0, yaw, 0}));
}

SL_REGISTER_COMPONENT(GarageSmash) {
    t.field("allCars", &GarageSmash::allCars)
        .field("materialPlate", &GarageSmash::materialPlate)
        .field("texturePlates", &GarageSmash::texturePlates)
        .field("Step", &GarageSmash::Step)
        .field("StepCustom", &GarageSmash::StepCustom)
        .field("StepCharacter", &GarageSmash::StepCharacter)
        .field("currentCar", &GarageSmash::currentCar)
        .field("audioClic", &GarageSmash::audioClic)
        .field("music", &GarageSmash::music)
        .field("TimeFirstLaunch", &GarageSmash::TimeFirstLaunch)
        .field("SpeedCamMove", &GarageSmash::SpeedCamMove)
        .field("normalCam", &GarageSmash::normalCam)
        .field("StepLoading", &GarageSmash::StepLoading)
        .field("countWait2Sec", &GarageSmash::countWait2Sec)
        .field("LoadingPanel", &GarageSmash::LoadingPanel)
        .field("BtnPlay", &GarageSmash::BtnPlay)
        .field("LoadingBar", &GarageSmash::LoadingBar)
        .state("Step", &GarageSmash::Step)
        .state("StepCustom", &GarageSmash::StepCustom)
        .state("StepCharacter", &GarageSmash::StepCharacter)
        .state("StepLoading", &GarageSmash::StepLoading)
        .handler("OnClickLoading", &GarageSmash::OnClickLoading)
        .handler("OnClickPlay", &GarageSmash::OnClickPlay)
        .handler("OnClickPlayAbort", &GarageSmash::OnClickPlayAbort)
        .handler("OnClickMenu", &GarageSmash::OnClickMenu)
        .handler("OnClickPaint", &GarageSmash::OnClickPaint)
        .handler("OnClickCharacter", &GarageSmash::OnClickCharacter)
        .handler("OnClickTire", &GarageSmash::OnClickTire)
        .handler("OnClickPlate", &GarageSmash::OnClickPlate)
        .handler("OnClickMusic", &GarageSmash::OnClickMusic)
        .handler("OnClickPainter", &GarageSmash::OnClickPainter)
        .handler("OnClickBack", &GarageSmash::OnClickBack)
        .handler("OnClickBackCharacter", &GarageSmash::OnClickBackCharacter)
        .handler("OnClickLeaderboard", &GarageSmash::OnClickLeaderboard)
        .handler("OnClickAchivement", &GarageSmash::OnClickAchivement)
        .handler("OnClickResetPlayerPref", &GarageSmash::OnClickResetPlayerPref)
        .handler("OnClickUnlock", &GarageSmash::OnClickUnlock)
        .handler("ChangePlate", &GarageSmash::ChangePlate);
}
