/*
 * Handles a checkpoint from set-up to being reached. awake() fills in unset references and makes
 * this the shared current checkpoint. When the player enters during a race, missionOK sounds the
 * horn and reports to the race, and StopAnim then hides the marker. LaunchLoadingMission is a
 * separate path that shows the loading screen and starts the mission after a delay.
 */
#include "game/missions/CheckpointSmash.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Config.h"
#include "game/missions/ManageMission.h"
#include "game/missions/MissionSmash.h"
#include "game/missions/RaceLayers.h"
#include "game/ui/ManageDialog.h"
#include "game/missions/LoadingMissionGui.h"

void CheckpointSmash::awake() {
    // Unset parts come from the checkpoint's own children: "Spawn", "Marker", its horn.
    for (sl::Transform* child : transform().children()) {
        const std::string& name = child->gameObject().name();
        // A reference that is already set wins over a child of that name.
        if (!Spawn && name == "Spawn") Spawn = child;
        if (!AnimCheck_ && name == "Marker") AnimCheck_ = &child->gameObject();
    }
    // Without a spawn child, the checkpoint's own transform serves as the spawn point.
    if (!Spawn) Spawn = &transform();
    if (!audioHorn) audioHorn = gameObject().getComponent<sl::AudioSource>();
    cancelInvoke();
    isActive = false;
    // The last checkpoint to wake becomes the shared one.
    Config::checkpointSmash = this;
}

void CheckpointSmash::SetActive(bool on) {
    cancelInvoke();
    isActive = on;
}

void CheckpointSmash::onTriggerEnter(sl::Collider& other) {
    // Reached only while a race runs, by the player, once per run (a car has several colliders).
    if (reached || !RaceLayers::isPlayer(other)) return;
    if (Config::MissionStep != Config::mstepInGame) return;
    if (Config::Step != Config::stepInGame && Config::Step != Config::stepInGameButNotReady) return;
    missionOK();
    StopAnim();
}

void CheckpointSmash::missionOK() {
    // Checked again because missionOK is also a registered handler and can run without the
    // trigger's tests.
    if (reached) return;
    cancelInvoke();
    isActive = false;
    if (sl::AudioSource* horn = audioHorn.get()) horn->play();
    if (MissionSmash* race = Config::MySmash.get()) race->GetCheckpoint(*this);
    // Set after the report, so reached is still false while GetCheckpoint runs.
    reached = true;
}

void CheckpointSmash::StopAnim() {
    if (sl::GameObject* marker = AnimCheck_.get()) marker->setActive(false);
}

void CheckpointSmash::LaunchLoadingMission() {
    if (ManageDialog* dialogs = Config::MyManageDialog.get())
        if (LoadingMissionGui* loading = dialogs->myLoadingGui.get()) loading->showLoadingMission(true);
    // The manager is looked up when the delay ends, not now, so one that has gone by then is
    // simply skipped.
    invoke("onClickLaunchMission", ManageMission::kLaunchDelay, [] {
        if (ManageMission* mission = Config::myMissionManager.get()) mission->onClickLaunchMission();
    });
}

SL_REGISTER_COMPONENT(CheckpointSmash) {
    using C = CheckpointSmash;
    t.field("CP", &C::CP)
        .field("cameraWin", &C::cameraWin)
        .field("PointWin", &C::PointWin)
        .field("Spawn", &C::Spawn)
        .field("Coins", &C::Coins)
        .field("MaxSpeed", &C::MaxSpeed)
        .field("NoNos", &C::NoNos)
        .field("audioHorn", &C::audioHorn)
        .field("AnimCheck_", &C::AnimCheck_)
        .field("isActive", &C::isActive)
        .field("reached", &C::reached)
        .state("CP", &C::CP)
        .state("reached", &C::reached)
        .state("isActive", &C::isActive)
        .handler("missionOK", &C::missionOK)
        .handler("StopAnim", &C::StopAnim)
        .handler("LaunchLoadingMission", &C::LaunchLoadingMission);
}
