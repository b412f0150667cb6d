/*
 * Switches the game between running and paused, and applies the settings offered meanwhile.
 * askForPause is the one switch: going by Config::Step, it either saves the step, stops time and
 * sound and opens the dialog, or puts them back. Opening goes through InitPauseDiag, which sets
 * the widgets from Config without firing their handlers. Steering changes pass through
 * applyScheme, which update also runs while the player is driving, so a Config::PadMode changed
 * elsewhere takes effect too. The exits to other scenes meet in leaveFor, some of them after an
 * advert.
 */
#include "game/ui/PauseGui.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"
#include "engine/content/Registry.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprite.h"
#include "game/controls/GuiPadHorizontale.h"
#include "game/controls/GuiSteerWheel.h"
#include "game/controls/ManageGUI.h"
#include "game/core/Config.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/ManageQuality.h"
#include "game/core/StoredKeys.h"
#include "game/missions/ManageMission.h"
#include "game/missions/MissionSmash.h"
#include "game/missions/RaceGhost.h"
#include "game/ui/ManageDialog.h"
#include "game/vehicle/CarPhysics.h"

namespace {

void setShown(const sl::Ref<sl::GameObject>& ref, bool on) {
    if (sl::GameObject* g = ref.get()) g->setActive(on);
}

// Switches the whole object that holds the component, not just the component; null is ignored, so
// callers can pass optional pads unchecked.
void setShown(sl::Component* c, bool on) {
    if (c) c->gameObject().setActive(on);
}

void click() {
    if (sl::AudioSource* a = Config::MyAudioClic.get()) a->play();
}

// Null both when no race is set and when the race has no ghost, so callers need one test.
RaceGhost* raceGhost() {
    MissionSmash* race = Config::MySmash.get();
    return race ? race->raceGhost.get() : nullptr;
}

// The component's own reference wins; the shared Config one is used only when that is unset or
// gone.
ManageGUI* currentGui(const sl::Ref<ManageGUI>& own) {
    if (ManageGUI* g = own.get()) return g;
    return Config::MyGUI.get();
}

}  // namespace

// Splits the slider into thirds: 0.2 gives -1, 0.5 gives 0 and 0.9 gives 1. Both comparisons are
// strict, so a value exactly on a boundary counts as normal.
int PauseGui::QualityForSlider(float v) {
    if (v < 1.0f / 3) return -1;
    if (v > 2.0f / 3) return 1;
    return 0;
}

const char* PauseGui::QualityLabel(int quality) {
    if (quality < 0) return "Quality : Low";
    if (quality > 0) return "Quality : High";
    return "Quality : Normal";
}

// A reference set beforehand survives only if the named object is not found; once found, its
// component replaces the reference, even with null.
void PauseGui::awake() {
    if (sl::GameObject* fps = scene().find("Fps")) myQuality = fps->getComponent<ManageQuality>();
    if (sl::GameObject* controls = scene().find("ControlManager")) myGui = controls->getComponent<ManageGUI>();
}

void PauseGui::update() {
    if (Config::PlayerControl != PlayerControlEnum::Car) return;
    // In free mode the controls are looked up again each frame, so they replace the ones found in
    // awake as soon as this object exists.
    if (Config::GAMEMODE == GameMode::FreeMode)
        if (sl::GameObject* controls = scene().find("ControlManager2")) myGui = controls->getComponent<ManageGUI>();
    applyScheme(Config::PadMode);
}

void PauseGui::askForPause() {
    ManageDialog* dialogs = Config::MyManageDialog.get();
    switch (Config::Step) {
    // At the end of a mission only the sound stops: the step and time scale stay as they are, and
    // no dialog opens.
    case Config::stepFin:
    case Config::stepFinFailed:
        sl::AudioListener::setPaused(true);
        return;
    case Config::stepPause: {
        // Opening the dialog ran applyScheme, which shows Controll whatever the scheme, so for a
        // player on foot the driving controls are hidden again here.
        if (dialogs && Config::PlayerControl == PlayerControlEnum::Character) {
            setShown(dialogs->LR, false);
            setShown(dialogs->Controll, false);
        }
        setShown(Config::AllControl, true);
        time().setTimeScale(1);
        if (!Config::muteAll) sl::AudioListener::setPaused(false);
        // Goes back to the step saved when the pause began, except that a pause during the intro
        // camera resumes at stepRotation instead of returning to the intro.
        Config::Step = Config::LastStep == Config::stepIntroCam ? Config::stepRotation : Config::LastStep;
        if (dialogs) dialogs->showPause(false);
        return;
    }
    // Requests during these steps are ignored, so LastStep keeps its value and time keeps running.
    case Config::stepLoadingMission:
    case Config::stepWinMission:
    case Config::stepRefuel:
        return;
    default:
        break;
    }
    // Must be saved before Step is overwritten, or resuming would restore stepPause itself and the
    // game could not leave the pause.
    Config::LastStep = Config::Step;
    Config::Step = Config::stepPause;
    setShown(Config::AllControl, false);
    // Released controls: nothing held before the pause drives the car on under it or after it.
    if (CarPhysics* car = Config::MyPlayer.get()) car->InputReset(false);
    time().setTimeScale(0);
    sl::AudioListener::setPaused(true);
    if (RaceGhost* ghost = raceGhost()) ghost->RunPaused();
    InitPauseDiag();
    if (dialogs) dialogs->showPause(true);
}

void PauseGui::InitPauseDiag() {
    syncing_ = true;
    // A value outside 0 to 2 never equals a clamped mode, so the next applyScheme redraws the
    // sprites and label even if the scheme is unchanged.
    appliedScheme_ = -2;
    applyScheme(Config::PadMode);
    const int q = std::clamp(Config::Quality, -1, 1);
    // Level -1, 0 or 1 puts the slider at 0, 0.5 or 1, and QualityForSlider maps each of these
    // back to the same level.
    if (sl::Slider* s = sliderQuality.get()) s->setValueWithoutNotify(q < 0 ? 0.0f : q > 0 ? 1.0f : 0.5f);
    if (sl::Text* t = textQuality.get()) t->setText(QualityLabel(q));
    if (sl::Toggle* t = optLefthand.get()) t->setIsOnWithoutNotify(Config::leftHand);
    RaceGhost* ghost = raceGhost();
    setShown(btReplay, ghost && ghost->runInProgress());
    syncing_ = false;
}

// Modes are 0 gyro, 1 buttons and 2 wheel; anything else is clamped, so a stored 5 acts as wheel.
// Gyro hides both the steering and the button pads.
void PauseGui::applyScheme(int mode) {
    mode = std::clamp(mode, 0, 2);
    ManageDialog* dialogs = Config::MyManageDialog.get();
    auto sprite = [this](sl::Ref<sl::UiImage>& img, const std::string& path) {
        // An empty path or a failed load leaves the image with the sprite it already has.
        if (sl::UiImage* i = img.get(); i && !path.empty()) {
            std::string error;
            if (auto s = engine().resources().loadAsset<sl::UiSprite>(path, error)) i->setOverrideSprite(s);
        }
    };
    // Sprites are loaded only when the scheme changes, while the pads below are set on each call,
    // so pads switched elsewhere are brought back into line.
    if (mode != appliedScheme_) {
        sprite(imgCtrlButton, mode == 1 ? ctrlButton1 : ctrlButton2);
        sprite(imgCtrlWheel, mode == 2 ? ctrlWheel1 : ctrlWheel2);
        sprite(imgCtrlGyro, mode == 0 ? ctrlGyro1 : ctrlGyro2);
        if (sl::Text* t = textControl.get())
            t->setText(mode == 0 ? "Control : Gyro" : mode == 1 ? "Control : Buttons" : "Control : Wheel");
    }
    if (dialogs) {
        setShown(dialogs->LR, mode == 1);
        setShown(dialogs->Controll, true);
    }
    if (ManageGUI* gui = currentGui(myGui)) {
        setShown(gui->guiSteerPad.get(), mode == 2);
        setShown(gui->padSteerPad.get(), mode == 2);
        setShown(gui->guiRightPad.get(), mode == 1);
        setShown(gui->padRightPad.get(), mode == 1);
    }
    Config::PadMode = mode;
    // Stored only when it changes: re-applied every frame while driving, it would write each frame.
    sl::Prefs& prefs = engine().prefs();
    // The exists test also stores the mode on a first run, when a missing key may already read as
    // the same number.
    if (StoredKeys::pad.read(prefs) != mode || !StoredKeys::pad.exists(prefs)) {
        StoredKeys::pad.write(prefs, mode);
        prefs.save();
    }
    appliedScheme_ = mode;
}

// Resuming is the same call as pausing; it relies on Step being stepPause to take the resume
// branch.
void PauseGui::onClick_Resume() {
    click();
    askForPause();
}

void PauseGui::onClick_Restart() {
    click();
    if (Config::Step != Config::stepPause) return;  // a second tap: the first already restarts
    Config::LostDirectShow = true;
    if (ManageMission* mission = Config::myMissionManager.get()) mission->LostMission();
}

void PauseGui::onClick_Replay() {
    click();
    if (Config::Step != Config::stepPause) return;
    RaceGhost* ghost = raceGhost();
    // The order matters: the run is watched only once it has been stored. If there is no ghost or
    // either step fails, the game stays paused with the dialog open.
    if (!ghost || !ghost->StoreRunSoFar() || !ghost->WatchLastRun()) return;
    // The viewing parks the game as it stands at the end of this frame and gives it back for
    // the exit's scene: resumed, or that scene would open paused (its steps wait for the pause
    // to end), stopped and silent.
    askForPause();
}

void PauseGui::onClick_ControlGyro() { applyScheme(0); }
void PauseGui::onClick_ControlButton() { applyScheme(1); }
void PauseGui::onClick_ControlWheel() { applyScheme(2); }

// The raw slider value is reduced to a level first: 0.8 becomes level 1, so 1 is stored and
// SetQuality receives 1.0, not 0.8.
void PauseGui::onClick_Quality(float v) {
    if (syncing_) return;
    const int q = QualityForSlider(v);
    Config::Quality = q;
    if (sl::Text* t = textQuality.get()) t->setText(QualityLabel(q));
    if (ManageQuality* quality = myQuality.get()) quality->SetQuality(q < 0 ? 0.0f : q > 0 ? 1.0f : 0.5f);
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::quality.write(prefs, q);
    prefs.save();
}

void PauseGui::onClickOptionLefthand(bool on) {
    if (syncing_) return;
    Config::leftHand = on;
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::lefthand.write(prefs, on ? 1 : 0);
    prefs.save();
    // The controls move to the other hand at once.
    if (ManageGUI* gui = currentGui(myGui)) gui->SetControlRect();
}

void PauseGui::onClickSetting() {
    click();
    if (ManageDialog* d = Config::MyManageDialog.get()) setShown(d->SettingUI, true);
}

void PauseGui::onClickBackSetting() {
    click();
    if (ManageDialog* d = Config::MyManageDialog.get()) setShown(d->SettingUI, false);
}

// Time scale goes back to 1 before the load, because pausing set it to 0 and the next scene would
// otherwise start stopped. With resumeAudio false the listener keeps its present state; with true
// it is released unless the player muted everything.
void PauseGui::leaveFor(const char* sceneName, bool resumeAudio) {
    if (resumeAudio && !Config::muteAll) sl::AudioListener::setPaused(false);
    time().setTimeScale(1);
    GameManager::Instance(scene()).LoadScene(sceneName);
}

void PauseGui::onClickGara() {
    click();
    // The callback holds a Ref instead of a bare this and checks it again when it runs, so if the
    // dialog has been destroyed by then the exit does nothing. The other advert exits do the same.
    sl::Ref<PauseGui> self = this;
    ManageDialog::ShowAdThen(engine(), "OnclickGara", [self] {
        if (PauseGui* p = self.get()) p->leaveFor(Constant::SCENE_GARAGE, false);
    });
}

// Unlike onClickGara, this plays no click and releases the sound before loading the garage.
void PauseGui::onClick_Garage() {
    sl::Ref<PauseGui> self = this;
    ManageDialog::ShowAdThen(engine(), "Garage", [self] {
        if (PauseGui* p = self.get()) p->leaveFor(Constant::SCENE_GARAGE, true);
    });
}

void PauseGui::onClickQuit() {
    click();
    sl::Ref<PauseGui> self = this;
    ManageDialog::ShowAdThen(engine(), "Quit", [self] {
        if (PauseGui* p = self.get()) p->leaveFor(Constant::SCENE_MENU, false);
    });
}

// Leaves directly, with no advert or click, and with the sound released.
void PauseGui::onClick_Home() { leaveFor(Constant::SCENE_MENU, true); }

void PauseGui::onClick_UseRetry() {
    click();
    leaveFor(Constant::SCENE_FREEMODE, false);
}

void PauseGui::onClick_UserRetry_Strory() {
    click();
    leaveFor(Constant::SCENE_GT, false);
}

// Members are registered under these strings, so a new handler needs an entry here to be reached
// by name.
SL_REGISTER_COMPONENT(PauseGui) {
    using P = PauseGui;
    t.field("myGui", &P::myGui)
        .field("myQuality", &P::myQuality)
        .field("textQuality", &P::textQuality)
        .field("textControl", &P::textControl)
        .field("btRetryingMission", &P::btRetryingMission)
        .field("btReplay", &P::btReplay)
        .field("imgCtrlButton", &P::imgCtrlButton)
        .field("imgCtrlWheel", &P::imgCtrlWheel)
        .field("imgCtrlGyro", &P::imgCtrlGyro)
        .field("ctrlButton1", &P::ctrlButton1)
        .field("ctrlButton2", &P::ctrlButton2)
        .field("ctrlWheel1", &P::ctrlWheel1)
        .field("ctrlWheel2", &P::ctrlWheel2)
        .field("ctrlGyro1", &P::ctrlGyro1)
        .field("ctrlGyro2", &P::ctrlGyro2)
        .field("optLefthand", &P::optLefthand)
        .field("sliderQuality", &P::sliderQuality)
        .handler("askForPause", &P::askForPause)
        .handler("onClick_Resume", &P::onClick_Resume)
        .handler("onClick_Restart", &P::onClick_Restart)
        .handler("onClick_Replay", &P::onClick_Replay)
        .handler("onClick_ControlGyro", &P::onClick_ControlGyro)
        .handler("onClick_ControlButton", &P::onClick_ControlButton)
        .handler("onClick_ControlWheel", &P::onClick_ControlWheel)
        .handler("onClick_Quality", &P::onClick_Quality)
        .handler("onClickOptionLefthand", &P::onClickOptionLefthand)
        .handler("onClickSetting", &P::onClickSetting)
        .handler("onClickBackSetting", &P::onClickBackSetting)
        .handler("onClickGara", &P::onClickGara)
        .handler("onClick_Garage", &P::onClick_Garage)
        .handler("onClickQuit", &P::onClickQuit)
        .handler("onClick_Home", &P::onClick_Home)
        .handler("onClick_UseRetry", &P::onClick_UseRetry)
        .handler("onClick_UserRetry_Strory", &P::onClick_UserRetry_Strory);
}
