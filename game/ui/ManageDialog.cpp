/*
 * Keeps a game scene's panels and read-outs in step with the state of play. awake() publishes the
 * object as Config::MyManageDialog, which is how LostGui reaches it, and start() sets the controls
 * for the game mode. The four panel methods share switchPanels(), which leaves at most one of
 * their panels open and shows the HUD only when it closes them. update() advances the level clock
 * while isReadyTime is set and chooses the read-outs by Config::PlayerControl. The replay buttons
 * go through ShowAdThen() and end in Replay() or a scene load.
 */
#include "game/character/Character.h"
#include "game/ui/ManageDialog.h"

#include <cmath>
#include <cstdio>

#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraMove.h"
#include "game/core/Config.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/ui/AdRequests.h"
#include "game/missions/ManageMission.h"
#include "game/missions/MissionSmash.h"
#include "game/controls/PlayerMove.h"
#include "game/missions/LoadingMissionGui.h"
#include "game/ui/LostGui.h"
#include "game/ui/PauseGui.h"
#include "game/vehicle/CarPhysics.h"

namespace {
constexpr float kAchievementDelay = 3;

// References may be left unset in a scene; an unset one is skipped.
void setShown(const sl::Ref<sl::GameObject>& ref, bool on) {
    if (sl::GameObject* g = ref.get()) g->setActive(on);
}
}  // namespace

void ManageDialog::ShowAdThen(sl::EngineContext& engine, const std::string& placement, std::function<void()> then) {
    // The continuation is the only way on after an advert (at once when none shows).
    AdRequests::ShowAdUnit(engine, std::move(then), placement);
}

std::string ManageDialog::TimePlayText(float seconds) {
    // Truncated: a field of 1000 would read as a wrong time.
    const double t = double(seconds) + 1;
    // For 61.25 seconds t is 62.25, so whole is 62 and ms is 250, which gives "01:02:250". Minutes
    // are not wrapped into hours.
    const long whole = long(std::floor(t));
    const int ms = std::min(999, int((t - std::floor(t)) * 1000));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%03d", whole / 60, whole % 60, ms);
    return std::string("<size=30>TIME</size>\n\n") + buf;
}

std::string ManageDialog::SpeedTextFor(float speed) {
    char buf[32];
    // SpeedAdjust converts the speed to the displayed unit and "%.0f" rounds it to a whole number.
    // The sign is kept here, so update() passes the absolute value.
    std::snprintf(buf, sizeof buf, "%.0f", double(speed * Config::SpeedAdjust));
    return std::string(buf) + "\n<size=50>KM/H</size>";
}

void ManageDialog::awake() {
    Config::MyManageDialog = this;
    setShown(Victory, false);
    setShown(Waster, false);
    setShown(CanvasUI, true);
    // currentStatusInterrractCar defaults to -1, so this 0 counts as a change and really hides the
    // get-in button.
    GetInOutCarUI(0);
}

void ManageDialog::start() {
    setShown(LR, false);
    // Free mode starts with this object hidden; the other modes show it.
    setShown(Controll, Config::GAMEMODE != GameMode::FreeMode);
}

void ManageDialog::update() {
    // The clock counts up in spite of the field's name. When isReadyTime is cleared, the value and
    // its text stay where they stopped.
    if (isReadyTime) {
        timeRemaining += time().deltaTime();
        if (sl::Text* t = TimePlay.get()) t->setText(TimePlayText(timeRemaining));
    }
    // The speed box (the read-out's parent panel) belongs to driving: on foot it would only
    // ever read zero.
    if (sl::Text* s = SpeedText.get())
        if (sl::Transform* box = s->transform().parent())
            box->gameObject().setActive(Config::PlayerControl == PlayerControlEnum::Car);
    // Only the two modes below touch the read-outs; under another value of PlayerControl they keep
    // their last text and visibility.
    if (Config::PlayerControl == PlayerControlEnum::Character) {
        if (sl::Text* s = SpeedText.get()) s->setText("0\n<size=50>KM/H</size>");
        if (sl::Text* t = TimePlay.get()) t->gameObject().setActive(false);
    } else if (Config::PlayerControl == PlayerControlEnum::Car) {
        if (sl::Text* t = TimePlay.get()) t->gameObject().setActive(true);
        // The absolute value keeps a minus sign off the display when Speed is negative. Without a
        // car the old text stays.
        if (sl::Text* s = SpeedText.get())
            if (CarPhysics* car = Config::MyPlayer.get()) s->setText(SpeedTextFor(std::abs(car->Speed)));
    }
}

// Opens or closes one panel and closes the other three in both cases. For showPause(true) the
// dialog canvas and PauseUI go on and the HUD goes off; showPause(false) reverses that, and also
// closes a result panel that was open.
void ManageDialog::switchPanels(const sl::Ref<sl::GameObject>& own, bool yes) {
    setShown(Canvas, yes);
    for (auto* panel : {&PauseUI, &LostUI, &LoadingMission, &PauseLowFpsUI})
        if (panel->get() != own.get()) setShown(*panel, false);
    setShown(own, yes);
    setShown(CanvasUI, !yes);
}

void ManageDialog::showPause(bool yes) { switchPanels(PauseUI, yes); }
void ManageDialog::showPauseLowFps(bool yes) { switchPanels(PauseLowFpsUI, yes); }
void ManageDialog::showLost(bool yes) { switchPanels(LostUI, yes); }
void ManageDialog::showLoadingMission(bool yes) { switchPanels(LoadingMission, yes); }

// Status 1 shows the get-in button and other values hide it. A repeated status returns early, so
// callers may report it as often as they like.
void ManageDialog::GetInOutCarUI(int status) {
    if (status == currentStatusInterrractCar) return;
    currentStatusInterrractCar = status;
    setShown(GetInCar, status == 1);
}

// Since -1 matches neither 0 nor 1, the next GetInOutCarUI() call is applied even if it repeats
// the last status.
void ManageDialog::ResetStatusInterractCar() { currentStatusInterrractCar = -1; }

void ManageDialog::OnClickGetOutCar() {
    // The control mode is read before InputInteraction() is called, so the visibility follows the
    // mode at the moment of the click.
    setShown(Config::AllControl, Config::PlayerControl != PlayerControlEnum::Car);
    if (Character* character = Config::MyCharacter.get()) character->InputInteraction(false);
    GetInOutCarUI(0);
}

// The popup appears 3 seconds after the request, and activeAchievement stays false until then.
void ManageDialog::showAchievement() {
    invoke("ShowAchievmentNow", kAchievementDelay, [this] { ShowAchievmentNow(); });
}

void ManageDialog::ShowAchievmentNow() {
    // Stays set until hideAchievment() is called.
    activeAchievement = true;
    if (auto prefab = engine().resources().load("Achievement")) sl::instantiate(scene(), *prefab);
}

void ManageDialog::hideAchievment() { activeAchievement = false; }

void ManageDialog::OnCickPauseBT() {
    if (PauseGui* pause = pauseMenu.get()) pause->askForPause();
}

// Stops the level clock before the mission restarts, without resetting timeRemaining. The run
// resumes at the race's current checkpoint, or at checkpoint 1 without a race.
void ManageDialog::Replay() {
    isReplay = true;
    isReadyTime = false;
    if (ManageMission* mission = Config::myMissionManager.get()) {
        MissionSmash* race = Config::MySmash.get();
        mission->RetryMission(race ? race->currentCP() : 1);
    }
}

// On foot the whole free-mode scene is loaded again; otherwise only the mission is retried. The
// choice is made at the click, before the advert.
void ManageDialog::OnCickGarageBT() {
    // The callback may run after this dialog is gone, so it holds a reference that it checks
    // instead of a bare this.
    sl::Ref<ManageDialog> self = this;
    if (Config::PlayerControl == PlayerControlEnum::Character) {
        ShowAdThen(engine(), "ReplayFree", [self] {
            if (ManageDialog* d = self.get()) GameManager::Instance(d->scene()).LoadScene(Constant::SCENE_FREEMODE);
        });
        return;
    }
    ShowAdThen(engine(), "ReplayFree", [self] {
        if (ManageDialog* d = self.get()) d->Replay();
    });
}

// The story-mode button has no case for a player on foot: it ends in Replay() whatever the control
// mode.
void ManageDialog::OnCickGarageBTGTMODE() {
    sl::Ref<ManageDialog> self = this;
    ShowAdThen(engine(), "ReplayStoyMode", [self] {
        if (ManageDialog* d = self.get()) d->Replay();
    });
}

// LostGui calls this before it leaves for the garage. The overlays are hidden even when there is
// no main camera or it has no CameraMove.
void ManageDialog::ClearWinEffects() {
    setShown(Victory, false);
    setShown(Waster, false);
    if (sl::Camera* cam = sl::Camera::main(engine()))
        if (auto* camera = cam->gameObject().getComponent<CameraMove>()) {
            camera->isWinning = false;
            // A "Winning" call still waiting on the camera could otherwise bring the effect back
            // after it was cleared.
            camera->cancelInvoke("Winning");
            // Only the first child is hidden, and the count is tested first because an empty
            // effect object has no child 0.
            if (sl::GameObject* effects = camera->CameEffect.get(); effects && effects->transform().childCount() > 0)
                effects->transform().child(0).gameObject().setActive(false);
        }
}

SL_REGISTER_COMPONENT(ManageDialog) {
    using D = ManageDialog;
    // The strings repeat the members' spelling exactly, odd ones such as
    // currentStatusInterrractCar included. They do not follow a rename in the class.
    t.field("Canvas", &D::Canvas)
        .field("CanvasUI", &D::CanvasUI)
        .field("PauseUI", &D::PauseUI)
        .field("SettingUI", &D::SettingUI)
        .field("LostUI", &D::LostUI)
        .field("TargetCoin", &D::TargetCoin)
        .field("StartCoin", &D::StartCoin)
        .field("LoadingMission", &D::LoadingMission)
        .field("PauseLowFpsUI", &D::PauseLowFpsUI)
        .field("Victory", &D::Victory)
        .field("Waster", &D::Waster)
        .field("Bling", &D::Bling)
        .field("myLostGui", &D::myLostGui)
        .field("myLoadingGui", &D::myLoadingGui)
        .field("activeAchievement", &D::activeAchievement)
        .field("SpeedText", &D::SpeedText)
        .field("TimePlay", &D::TimePlay)
        .field("pauseMenu", &D::pauseMenu)
        .field("GetInCar", &D::GetInCar)
        .field("LR", &D::LR)
        .field("Controll", &D::Controll)
        .field("currentStatusInterrractCar", &D::currentStatusInterrractCar)
        .field("playerMove", &D::playerMove)
        .field("isReplay", &D::isReplay)
        .field("isReadyTime", &D::isReadyTime)
        .field("timeRemaining", &D::timeRemaining)
        .state("isReadyTime", &D::isReadyTime)
        .state("timeRemaining", &D::timeRemaining)
        .state("isReplay", &D::isReplay)
        .state("currentStatusInterrractCar", &D::currentStatusInterrractCar)
        .handler("OnCickPauseBT", &D::OnCickPauseBT)
        .handler("OnCickGarageBT", &D::OnCickGarageBT)
        .handler("OnCickGarageBTGTMODE", &D::OnCickGarageBTGTMODE)
        .handler("OnClickGetOutCar", &D::OnClickGetOutCar)
        .handler("showAchievement", &D::showAchievement);
}
