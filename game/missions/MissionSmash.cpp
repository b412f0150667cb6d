/*
 * Runs one race: its clock, nitro tank, checkpoints, respawns and music. ResetRace puts car and
 * state at a checkpoint, RetryStartRace then seats a driver and returns the controls after a
 * delay, and StartRace or StartWithDriver sets the clock going; update advances clock and nitro
 * while the race is in play. Checkpoints and pick-ups call in to change that same state, and
 * CurrentCheck decides whether nitro is allowed. Config::MissionStep tells the stage of the race
 * (none, in game, ended) and is shared with ManageMission, which ends runs and asks for retries.
 */
#include "game/missions/MissionSmash.h"

#include <optional>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/vehicle/VehicleController.h"
#include "game/camera/CameraMove.h"
#include "game/character/Character.h"
#include "game/core/Config.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"
#include "game/missions/CheckpointSmash.h"
#include "game/missions/RaceGhost.h"
#include "game/missions/ManageMission.h"
#include "game/missions/SmashUI.h"
#include "game/ui/ManageDialog.h"
#include "game/vehicle/CarPhysics.h"

namespace {
constexpr float kBoostGasThreshold = 0.8f;  // gas needed before the nitro burns
constexpr float kBarrierDelay = 3;
// The highest index, not a count: it is the upper bound of the clamp, so six values are possible.
constexpr int kMusicChoices = 5;            // "music/music0" .. "music/music5"; 1 is the scene's own
const sl::Color kRed{1, 0, 0, 1};
const sl::Color kGreen{0, 1, 0, 1};
}  // namespace

// Fills in just what the scene left unset. The sort matters because checkpointAt finds a
// checkpoint by its position: CP 1 must be first, CP 2 second, and so on, so the numbers have to
// run from 1 without gaps. A list that is already filled is taken in its given order.
void MissionSmash::findSceneParts() {
    // A level carries its race whole: the checkpoints below it, its own music and bonus sound,
    // and the scene's HUD.
    if (allCheckpoint.empty()) {
        auto found = gameObject().getComponentsInChildren<CheckpointSmash>(true);
        std::stable_sort(found.begin(), found.end(),
                         [](const CheckpointSmash* a, const CheckpointSmash* b) { return a->CP < b->CP; });
        for (CheckpointSmash* c : found) allCheckpoint.emplace_back(c);
    }
    if (!audioBackground) audioBackground = gameObject().getComponent<sl::AudioSource>();
    if (!audioBonus)
        for (sl::Transform* child : transform().children())
            if (child->gameObject().name() == "BonusSound") audioBonus = child->gameObject().getComponent<sl::AudioSource>();
}

void MissionSmash::awake() {
    findSceneParts();
    RS = 0;
    InOneGO = true;
    Config::MySmash = this;
    // A race without a ghost component gets one here, so runs are recorded on levels that do not
    // set one up.
    if (!raceGhost) {
        raceGhost = gameObject().getComponent<RaceGhost>();
        if (!raceGhost) raceGhost = &gameObject().addComponent<RaceGhost>();
    }
    // Wiped before loadMusicChoice reads its key, so the music choice of this same run already
    // comes from the cleared settings.
    if (ResetPlayerPref) {
        StoredKeys::DeleteAll(engine().prefs());
        engine().prefs().save();
    }
    Config::PlayerControl =
        Config::DEBUG ? PlayerControlEnum(std::clamp(startPlayerControl, 0, 3)) : PlayerControlEnum::Character;
    loadMusicChoice();
}

void MissionSmash::loadMusicChoice() {
    int m = StoredKeys::musiccar.readClamped(engine().prefs(), 0, kMusicChoices);
    if (m == 1) return;  // the scene's own track
    sl::AudioSource* music = audioBackground.get();
    if (!music) return;
    std::string error;
    auto clip = engine().resources().loadAsset<sl::AudioClip>("music/music" + std::to_string(m), error);
    // When the clip cannot be loaded, the source keeps the one it had and the race goes on with a
    // warning.
    if (clip)
        music->setClip(clip);
    else
        sl::Log::warning("MissionSmash: race music " + std::to_string(m) + " not loaded (" + error + ")");
}

void MissionSmash::start() {
    // The HUD may be built after the level: looked up once everything exists.
    if (!smashUI) smashUI = scene().findObjectOfType<SmashUI>(true);
    // The race music is the scene's own track (its choice by "musiccar" is the scene music's).
    if (!audioBackground)
        if (sl::GameObject* music = scene().find("Music")) audioBackground = music->getComponent<sl::AudioSource>();
    if (sl::Camera* cam = sl::Camera::main(engine())) myCameraMove = cam->gameObject().getComponent<CameraMove>();
    // MissionStep stays at mstepNone, which StartWithDriver requires before it will begin the
    // race.
    if (WaitForDriver) {
        // Nothing to reset yet: the on-foot character and the parked cars stay as they are.
        Config::MissionStep = Config::mstepNone;
        CurrentCheck = checkpointAt(1);
        return;
    }
    // The order counts: ResetRace sets InOneGO from the spawn checkpoint, and RetryStartRace reads
    // it to tell a fresh run from a respawn.
    ResetRace(Config::DEBUG ? CPSpawnCarPos : 1);
    RetryStartRace();
}

// Numbers count from 1 and are clamped to the list: with four checkpoints, 0 gives the first and 9
// the fourth. The result is null for an empty list or an entry whose object is gone, so callers
// must test it.
CheckpointSmash* MissionSmash::checkpointAt(int cp) const {
    if (allCheckpoint.empty()) return nullptr;
    int i = std::clamp(cp, 1, int(allCheckpoint.size())) - 1;
    return allCheckpoint[size_t(i)].get();
}

int MissionSmash::currentCP() const {
    const CheckpointSmash* c = CurrentCheck.get();
    // Before a checkpoint is set, the answer is the start, 1.
    return c ? c->CP : 1;
}

// Checkpoint 1 means a fresh run, a higher one a respawn within the same run. A respawn keeps the
// clock and adds the penalty: at 42.5 s with a penalty of 5 it goes on from 47.5. It also leaves
// the reached flags alone, so checkpoints already passed do not pay again. With no checkpoints the
// number is not clamped, and the method stops at the warning below.
void MissionSmash::ResetRace(int spawnCP) {
    if (!allCheckpoint.empty()) spawnCP = std::clamp(spawnCP, 1, int(allCheckpoint.size()));
    SmashUI* ui = smashUI.get();
    if (spawnCP > 1) {
        InOneGO = false;
        Config::MissionStep = Config::mstepInGame;  // the race goes on past the start line
        currentTime += float(PenalityRespawn);
        if (ui) {
            ui->SetTime(currentTime);
            ui->SetPenality("RESPAWN\n+" + std::to_string(PenalityRespawn) + "sec", kRed);
        }
    } else {
        InOneGO = true;
        Config::MissionStep = Config::mstepNone;
        // A fresh run: every checkpoint can be reached and paid again.
        for (auto& ref : allCheckpoint)
            if (CheckpointSmash* c = ref.get()) {
                c->reached = false;
                if (sl::GameObject* marker = c->AnimCheck_.get()) marker->setActive(true);
            }
    }
    CarPhysics* car = Config::MyPlayer.get();
    if (car) car->ResetAndRepare();
    if (ui) {
        ui->SetDisableMission();
        ui->cancelInvoke();
    }
    // Drops a ShowControl or OpenBarrier left over from the start before, which would otherwise
    // fire into this one.
    cancelInvoke();
    isUsingNos = false;

    CheckpointSmash* check = checkpointAt(spawnCP);
    CurrentCheck = check;
    if (!check) {
        sl::Log::warning("MissionSmash on '" + transform().path() + "': no checkpoint " + std::to_string(spawnCP));
        return;
    }
    check->SetActive(true);
    // SpawnCarCP finishes a frame later in a routine of the mission manager; without a manager or
    // a spawn point the car stays where it is.
    if (ManageMission* mission = Config::myMissionManager.get())
        if (sl::Transform* spawn = check->Spawn.get()) mission->SpawnCarCP(*spawn);
    if (car) {
        if (check->MaxSpeed > 0)
            car->SetCustomMaxspeed(check->MaxSpeed);
        else
            car->SetDefaultMaxspeed();
    }
    // A respawn starts with a full tank, or an empty one where the checkpoint forbids nitro.
    Nos = check->NoNos ? 0.0f : 1.0f;
    if (ui) {
        ui->SetNosFill(Nos);
        ui->SetCPNoNos(check->NoNos);
        ui->SetCP(check->CP);
        ui->SetTime(currentTime);
    }
}

void MissionSmash::RetryStartRace() {
    if (ManageDialog* dialogs = Config::MyManageDialog.get()) dialogs->currentStatusInterrractCar = -1;
    SmashUI* ui = smashUI.get();
    if (InOneGO) {
        if (ui) ui->SetInOneGo(0);
    } else {
        // RS counts the respawns since the run began; StartRace and StartWithDriver set it back to
        // 0.
        ++RS;
        if (ui) {
            ui->SetEnableMission();
            ui->SetInOneGo(RS);
        }
    }
    HideControl();
    // Held as a delayed call so that ResetRace and LostMission can cancel it before the controls
    // return.
    invoke("ShowControl", showControlDelay, [this] { ShowControl(); });
    // A respawn is already past the start, so its music resumes here; a fresh run gets its music
    // from StartRace or StartWithDriver.
    if (!InOneGO) PlayMusic(true);
    SeatDriver();
}

int MissionSmash::storedCharacter() {
    // Within the menu's characters; with none listed, the first.
    const int n = GameManager::Instance(scene()).maxCharacter;
    return n > 0 ? StoredKeys::charId.readClamped(engine().prefs(), 0, n - 1) : 0;
}

void MissionSmash::SeatDriver() {
    // A fresh character (the stored one) at the car's door walks in by itself; the camera
    // follows it, then the car once it sits.
    if (sl::GameObject* old = Config::MyCharacterGO.get()) scene().destroyImmediate(*old);
    CarPhysics* car = Config::MyPlayer.get();
    Character* driver =
        car ? Character::SpawnAtCar(engine(), storedCharacter(), *car) : nullptr;
    // With no car, or no character spawned, control and camera go straight to the car, so the race
    // can still be driven.
    if (!driver) {
        Config::PlayerControl = PlayerControlEnum::Car;
        if (CameraMove* camera = myCameraMove.get()) camera->ChangeControlFocus(PlayerControlEnum::Car, true);
        return;
    }
    driver->ForceGetInCar();
    if (CameraMove* camera = myCameraMove.get()) camera->ChangeControlFocus(PlayerControlEnum::Character, true);
}

void MissionSmash::HideControl() {
    if (sl::GameObject* controls = Config::AllControl.get()) controls->setActive(false);
    ManageMission::SetStep(Config::stepIntroCam);
}

void MissionSmash::ShowControl() {
    if (sl::GameObject* controls = Config::AllControl.get())
        if (Config::Step != Config::stepPause) controls->setActive(true);
    ManageMission::SetStep(Config::stepInGameButNotReady);
    // A race without a start line (free mode's) began when the driver got in; a restart from
    // its start begins it again here, or its clock would stand still to the finish.
    if (WaitForDriver && Config::MissionStep == Config::mstepNone && Config::MyPlayer) StartWithDriver();
}

// Begins a timed run. The clock starts at -4 and counts up through zero, so the first four seconds
// of play are a countdown, while the barrier opens three seconds after this call. InOneGO and RS
// are reset because no respawn has happened in this run yet.
void MissionSmash::StartRace() {
    Config::MissionStep = Config::mstepInGame;
    currentTime = -4;
    InOneGO = true;
    RS = 0;
    if (SmashUI* ui = smashUI.get()) {
        ui->StartRace();
        ui->SetTime(currentTime);
    }
    invoke("OpenBarrier", kBarrierDelay, [this] { OpenBarrier(); });
    PlayMusic(true);
    if (RaceGhost* ghost = raceGhost.get()) ghost->RaceStarted();
}

void MissionSmash::RaceFinished() {
    if (RaceGhost* ghost = raceGhost.get()) ghost->RaceFinished(currentTime);
}

void MissionSmash::StartWithDriver() {
    // A second call changes nothing, since the first leaves mstepInGame. After an end the race
    // also stays closed until ResetRace at checkpoint 1 puts mstepNone back.
    if (Config::MissionStep != Config::mstepNone) return;
    CurrentCheck = checkpointAt(1);
    Config::MissionStep = Config::mstepInGame;
    currentTime = 0;
    InOneGO = true;
    RS = 0;
    Nos = 1;
    if (SmashUI* ui = smashUI.get()) {
        ui->SetEnableMission();
        ui->SetTime(0);
        ui->SetCP(1);
        ui->SetNosFill(1);
    }
    PlayMusic(true);
    // A free run is a race like the story's: kept as the level's last (and best) run, with the
    // best one's ghost beside it.
    if (RaceGhost* ghost = raceGhost.get()) ghost->RaceStarted();
}

void MissionSmash::OpenBarrier() {
    if (sl::GameObject* barrier = colisionStart.get()) barrier->setActive(false);
}

// A track that is already playing is left alone, so a respawn does not throw it back to its
// beginning. The mute setting holds back a start but does not stop music that is running.
void MissionSmash::PlayMusic(bool on) {
    sl::AudioSource* music = audioBackground.get();
    if (!music) return;
    if (!on)
        music->stop();
    else if (!music->isPlaying() && !Config::muteMusic)
        music->play();
}

// Both codes must agree, so the clock and the nitro stand still during the pause, the intro
// camera, the wait before the start and after the end.
void MissionSmash::update() {
    if (Config::MissionStep != Config::mstepInGame || Config::Step != Config::stepInGame) return;
    CarPhysics* car = Config::MyPlayer.get();
    CheckpointSmash* check = CurrentCheck.get();
    const bool noNos = check && check->NoNos;
    const float dt = time().deltaTime();
    SmashUI* ui = smashUI.get();

    if (car) {
        const sl::VehicleController* v = car->vehicle();
        const float gas = v ? v->throttle : 0;
        // Starting the burn takes the nitro request and gas above 0.8; keeping it takes the
        // request alone. Gas of 0.9 lights it, and a drop to 0.3 does not put it out until the
        // request ends.
        if (car->wantToUseNos && gas > kBoostGasThreshold)
            isUsingNos = true;
        else if (!car->wantToUseNos)
            isUsingNos = false;
    }
    // Empties the tank as soon as the current checkpoint forbids nitro; the test for 0 spares the
    // HUD a repeat in later frames.
    if (noNos && Nos != 0) {
        Nos = 0;
        if (ui) ui->SetNosFill(0);
    }
    if (isUsingNos) {
        Nos -= dt * SpeedUseNos;
        // An empty tank cuts the boost, but isUsingNos stays set while the request is held, so the
        // recovery branch below is not reached until the player lets go. With SpeedUseNos at 0.5,
        // a full tank lasts 2 s.
        if (Nos <= 0) {
            Nos = 0;
            if (car) car->SetNosSpeed(false);
        }
        if (ui) ui->SetNosFill(Nos);
    } else if (Nos < 1 && car && car->isGrounded && !noNos) {
        // Recovers on the ground alone, and is capped so that a long frame cannot fill the tank
        // past 1.
        Nos = std::min(Nos + dt * SpeedRecoveryNos, 1.0f);
        if (ui) ui->SetNosFill(Nos);
    }
    currentTime += dt;
    if (ui) ui->SetTime(currentTime);
}

// Records, pays and sets the respawn point once per run. The flag is cleared by a fresh ResetRace,
// not by a respawn, so driving through again earns nothing.
void MissionSmash::GetCheckpoint(CheckpointSmash& check) {
    // The checkpoint reached is the one recorded, paid and respawned at.
    if (check.reached) return;
    check.reached = true;
    sl::Prefs& prefs = engine().prefs();
    if (StoredKeys::bestcp.read(prefs) < check.CP) StoredKeys::bestcp.write(prefs, check.CP);
    auto key = StoredKeys::cpTime(check.CP);
    // Read before the new time is written below, or the split would compare the run with itself; 0
    // stands for no stored time.
    float best = key.read(prefs);
    // The split is read against the level's best run racing as the ghost, when there is one.
    std::optional<float> toGhost;
    if (RaceGhost* ghost = raceGhost.get()) toGhost = ghost->CheckpointReached(check.CP, currentTime);
    // The ghost's split wins over the stored one. Without a ghost, 30 s against a best of 32 gives
    // -2, which is two seconds ahead; a first visit with no best gives 0.
    const float split = toGhost ? *toGhost : best > 0 ? currentTime - best : 0;
    if (SmashUI* ui = smashUI.get()) ui->ShowCheckpointTime(currentTime, split);
    if (best == 0 || best > currentTime) key.write(prefs, currentTime);
    Config::COINS += check.Coins;
    StoredKeys::coins.write(prefs, Config::COINS);
    // Saved at once, so coins and split times are kept even if the run is never finished.
    prefs.save();

    // From here on update takes its nitro rule from this checkpoint, and currentCP reports its
    // number.
    CurrentCheck = &check;
    if (check.NoNos) Nos = 0;
    if (SmashUI* ui = smashUI.get()) {
        ui->SetCP(check.CP);
        ui->SetCPNoNos(check.NoNos);
        ui->SetNosFill(Nos);
    }
}

void MissionSmash::GetBonusTime() {
    if (sl::AudioSource* a = audioBonus.get()) a->play();
    // The bonus comes off the running clock itself, so later splits and the finish time include
    // it.
    currentTime -= float(BonusTimeTime);
    if (SmashUI* ui = smashUI.get()) ui->SetPenality("BONUS\n-" + std::to_string(BonusTimeTime) + "sec", kGreen);
}

void MissionSmash::GetBonusNos() {
    if (sl::AudioSource* a = audioBonus.get()) a->play();
    // Where the current checkpoint forbids nitro, the next active update empties the tank again.
    Nos = 1;
    if (SmashUI* ui = smashUI.get()) {
        ui->SetNosFill(1);
        ui->SetBonusNos();
    }
    // update cuts the boost when the tank runs dry and does not turn it back on, so a player still
    // asking for nitro gets it again here.
    if (CarPhysics* car = Config::MyPlayer.get())
        if (car->wantToUseNos) car->SetNosSpeed(true);
}

void MissionSmash::AddCoins() {
    if (SmashUI* ui = smashUI.get()) ui->AddCoins();
}

SL_REGISTER_COMPONENT(MissionSmash) {
    using M = MissionSmash;
    t.field("WaitForDriver", &M::WaitForDriver)
        .handler("StartWithDriver", &M::StartWithDriver)
        .field("allCheckpoint", &M::allCheckpoint)
        .field("allAddCP", &M::allAddCP)
        .field("SpeedUseNos", &M::SpeedUseNos)
        .field("SpeedRecoveryNos", &M::SpeedRecoveryNos)
        .field("smashUI", &M::smashUI)
        .field("colisionStart", &M::colisionStart)
        .field("TotalNumberCP", &M::TotalNumberCP)
        .field("audioBonus", &M::audioBonus)
        .field("audioBackground", &M::audioBackground)
        .field("WatchGetReswpawn", &M::WatchGetReswpawn)
        .field("PenalityRespawn", &M::PenalityRespawn)
        .field("BonusTimeTime", &M::BonusTimeTime)
        .field("CurrentCheck", &M::CurrentCheck)
        .field("raceGhost", &M::raceGhost)
        .field("currentTime", &M::currentTime)
        .field("Nos", &M::Nos)
        .field("InOneGO", &M::InOneGO)
        .field("RS", &M::RS)
        .field("CPSpawnCarPos", &M::CPSpawnCarPos)
        .field("ResetPlayerPref", &M::ResetPlayerPref)
        .field("startPlayerControl", &M::startPlayerControl)
        .field("isUsingNos", &M::isUsingNos)
        .field("myCameraMove", &M::myCameraMove)
        .field("showControlDelay", &M::showControlDelay)
        .state("currentTime", &M::currentTime)
        .state("Nos", &M::Nos)
        .state("RS", &M::RS)
        .state("InOneGO", &M::InOneGO)
        .state("isUsingNos", &M::isUsingNos)
        .state("CurrentCheck", &M::CurrentCheck)
        .handler("StartRace", &M::StartRace)
        .handler("RetryStartRace", &M::RetryStartRace)
        .handler("ResetRace", &M::ResetRace)
        .handler("AddCoins", &M::AddCoins)
        .handler("OpenBarrier", &M::OpenBarrier);
}
