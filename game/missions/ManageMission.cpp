/*
 * Carries a run from its end to its next start through the step codes in Config and named delayed
 * calls. WinMission and LostMission stop the race, freeze the car and bring up the end dialog;
 * RetryMission drops a pending dialog, shows the loading panel and resets the race, and after
 * kLaunchDelay onClickLaunchMission starts it again and hides the panel a frame later. endClaimed
 * and Config::MissionStep together keep a run to one end. The car, race and dialogs are looked up
 * through Config and may be missing, in which case their step is skipped.
 */
#include "game/missions/ManageMission.h"

#include "engine/audio/AudioListener.h"
#include "engine/content/Registry.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/camera/CameraMove.h"
#include "game/core/Config.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/missions/LoadingMissionGui.h"
#include "game/missions/MissionSmash.h"
#include "game/ui/LostGui.h"
#include "game/ui/ManageDialog.h"
#include "game/vehicle/CarPhysics.h"

void ManageMission::SetStep(int step) {
    if (Config::Step == Config::stepPause)
        Config::LastStep = step;
    else
        Config::Step = step;
}

// MissionSmash reaches the manager through this pointer to have the car placed at a checkpoint.
void ManageMission::awake() { Config::myMissionManager = this; }

void ManageMission::start() { ResetCar(); }

bool ManageMission::ClaimEnd() {
    if (endClaimed) return false;
    endClaimed = true;
    return true;
}

void ManageMission::ResetCar() {
    CarPhysics* car = Config::MyPlayer.get();
    if (!car) return;
    car->InputReset(false);
    if (sl::RigidBody* rb = car->body()) {
        rb->setVelocity(sl::Vec3(0));
        rb->setAngularVelocity(sl::Vec3(0));
    }
}

void ManageMission::SpawnCarCP(sl::Transform& spawn) { startRoutine(SpawnCarCPDelayed(&spawn)); }

// The body is kinematic for the frame of the jump, so physics does not push the car while it is
// set down kSpawnLift above the spawn point; normal dynamics return on the next frame.
sl::Routine ManageMission::SpawnCarCPDelayed(sl::Ref<sl::Transform> spawn) {
    CarPhysics* car = Config::MyPlayer.get();
    sl::Transform* at = spawn.get();
    if (!car || !at) co_return;
    if (sl::RigidBody* rb = car->body()) rb->setKinematic(true);
    ResetCar();
    car->transform().setPositionAndRotation(at->position() + sl::Vec3(0, kSpawnLift, 0), at->rotation());
    co_await sl::nextFrame();
    // The car may have gone during the wait, so it is looked up again.
    car = Config::MyPlayer.get();
    if (!car) co_return;
    if (sl::RigidBody* rb = car->body()) {
        rb->setKinematic(false);
        // Not the speed of the kinematic jump to the spawn point.
        rb->setVelocity(sl::Vec3(0));
        rb->setAngularVelocity(sl::Vec3(0));
    }
}

void ManageMission::commonFreeze(float drag) {
    if (sl::GameObject* controls = Config::AllControl.get()) controls->setActive(false);
    if (ManageDialog* dialogs = Config::MyManageDialog.get())
        if (sl::GameObject* hud = dialogs->CanvasUI.get()) hud->setActive(false);
    if (CarPhysics* car = Config::MyPlayer.get()) {
        if (sl::RigidBody* rb = car->body()) rb->setDrag(drag);
        car->SetDefaultMaxspeed();
    }
}

void ManageMission::WinMission() {
    // Once per run: not after a loss, nor a second time.
    if (Config::MissionStep == Config::mstepEnd) return;
    // Set directly, since MissionStep has already been tested; a LostMission that arrives later
    // then fails its ClaimEnd.
    endClaimed = true;
    Config::Step = Config::stepWinMission;
    // The race's update needs mstepInGame, so this stops its clock at the time RaceFinished hands
    // to the ghost.
    Config::MissionStep = Config::mstepEnd;
    MissionSmash* race = Config::MySmash.get();
    if (race) race->PlayMusic(false);
    if (race) race->RaceFinished();
    LostGui* lost = nullptr;
    if (ManageDialog* dialogs = Config::MyManageDialog.get()) lost = dialogs->myLostGui.get();
    if (Config::GAMEMODE == GameMode::StoryMode) {
        if (sl::Camera* cam = sl::Camera::main(engine()))
            if (auto* camera = cam->gameObject().getComponent<CameraMove>()) camera->SetWinningCam();
        if (CarPhysics* car = Config::MyPlayer.get()) car->InputReset(true);
        commonFreeze(kWinDrag);
        // Story mode leaves a second for the winning camera. The dialog is looked up when the call
        // fires, and the name lets RetryMission cancel it.
        invoke("ShowWin", kWinDialogDelay, [] {
            if (ManageDialog* dialogs = Config::MyManageDialog.get())
                if (LostGui* l = dialogs->myLostGui.get()) l->showLost(true, 1);
        });
    } else {
        commonFreeze(0);
        if (lost) lost->showLost(true, 1);
    }
}

void ManageMission::LostMission() {
    if (!ClaimEnd()) return;  // the run already ended (a win, or an earlier loss)
    MissionSmash* race = Config::MySmash.get();
    // Drops the race's pending ShowControl and OpenBarrier; otherwise the controls hidden below
    // could come back after the loss.
    if (race) race->cancelInvoke();
    ManageDialog* dialogs = Config::MyManageDialog.get();
    // Tested before Step is overwritten below, which would hide that the loss came out of the
    // pause.
    if (Config::Step == Config::stepPause) {
        // Restart from the pause: the dialog closes at once.
        time().setTimeScale(1);
        if (!Config::muteAll) sl::AudioListener::setPaused(false);
        if (dialogs) dialogs->showPause(false);
    }
    Config::Step = Config::stepFinFailed;
    Config::MissionStep = Config::mstepEnd;
    if (race) race->PlayMusic(false);
    if (sl::GameObject* controls = Config::AllControl.get()) controls->setActive(false);
    if (dialogs)
        if (sl::GameObject* hud = dialogs->CanvasUI.get()) hud->setActive(false);
    if (CarPhysics* car = Config::MyPlayer.get()) {
        car->InputReset(false);
        if (sl::RigidBody* rb = car->body()) rb->setDrag(kLostDrag);
        car->SetDefaultMaxspeed();
    }
    invoke("ShowLost", kLostDialogDelay, [] {
        if (ManageDialog* d = Config::MyManageDialog.get())
            if (LostGui* l = d->myLostGui.get()) l->showLost(true, 0);
    });
}

void ManageMission::RetryMission(int cp) {
    Config::Step = Config::stepLoadingMission;
    endClaimed = false;
    // A retry inside the 1 s or 3 s delay would otherwise get the last run's end dialog on top of
    // the new run.
    cancelInvoke("ShowWin");
    cancelInvoke("ShowLost");
    // No overlay or camera effect of the run before stays on screen.
    if (ManageDialog* dialogs = Config::MyManageDialog.get()) dialogs->ClearWinEffects();
    LaunchLoadingMission();
    if (MissionSmash* race = Config::MySmash.get()) race->ResetRace(cp);
}

void ManageMission::LaunchLoadingMission() {
    if (ManageDialog* dialogs = Config::MyManageDialog.get())
        if (LoadingMissionGui* loading = dialogs->myLoadingGui.get()) loading->showLoadingMission(true);
    // One launch, whatever asked for it how often.
    cancelInvoke("onClickLaunchMission");
    invoke("onClickLaunchMission", kLaunchDelay, [this] { onClickLaunchMission(); });
}

// Step is written directly here; RetryStartRace then moves it to stepIntroCam through HideControl,
// and the race's ShowControl brings it back to stepInGameButNotReady after its own delay.
void ManageMission::onClickLaunchMission() {
    Config::Step = Config::stepInGameButNotReady;
    if (MissionSmash* race = Config::MySmash.get()) race->RetryStartRace();
    startRoutine(HideLoadingNextFrame());
}

sl::Routine ManageMission::HideLoadingNextFrame() {
    // The restarted race gets one frame behind the panel before the panel goes and the audio
    // resumes.
    co_await sl::nextFrame();
    if (ManageDialog* dialogs = Config::MyManageDialog.get()) {
        if (LoadingMissionGui* loading = dialogs->myLoadingGui.get()) loading->showLoadingMission(false);
        dialogs->isReadyTime = true;
        dialogs->timeRemaining = 0;
    }
}

void ManageMission::OnClickGoMenu() { GameManager::Instance(scene()).LoadScene(Constant::SCENE_GARAGE); }

SL_REGISTER_COMPONENT(ManageMission) {
    using M = ManageMission;
    t.field("endClaimed", &M::endClaimed)
        .state("endClaimed", &M::endClaimed)
        .handler("WinMission", &M::WinMission)
        .handler("LostMission", &M::LostMission)
        .handler("RetryMission", &M::RetryMission)
        .handler("LaunchLoadingMission", &M::LaunchLoadingMission)
        .handler("onClickLaunchMission", &M::onClickLaunchMission)
        .handler("OnClickGoMenu", &M::OnClickGoMenu)
        .handler("ResetCar", &M::ResetCar);
}
