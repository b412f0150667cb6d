/*
 * Turns the end of a race into a dialog or a respawn, and handles the result panel's buttons.
 * showLost() stores the result in Type and starts a delay; ShowLostDialog() reads Type when the
 * delay ends and either opens the panel through ManageDialog or retries the mission. The mission,
 * race and dialog manager are reached through Config and checked for null, so a scene without them
 * skips those steps. Reward coins and stars are handled separately by CallbackRewardFinish().
 */
#include "game/ui/LostGui.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/core/Config.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"
#include "game/missions/ManageMission.h"
#include "game/missions/MissionSmash.h"
#include "game/missions/RaceGhost.h"
#include "game/ui/ManageDialog.h"

namespace {
void click() {
    if (sl::AudioSource* a = Config::MyAudioClic.get()) a->play();
}
void retry(int cp) {
    if (ManageMission* mission = Config::myMissionManager.get()) mission->RetryMission(cp);
}
// Without a race the respawn falls back to checkpoint 1, the same one onClick_Retry() uses for a
// full restart.
int respawnCP() {
    MissionSmash* race = Config::MySmash.get();
    return race ? race->currentCP() : 1;
}
}  // namespace

void LostGui::showLost(bool yes, int type) {
    // Stored even when hiding, so the call in onClick_Retry() leaves Type at 0.
    Type = type;
    ManageDialog* dialogs = Config::MyManageDialog.get();
    if (!yes) {
        if (dialogs) dialogs->showLost(false);
        return;
    }
    // Drops a dialog still waiting from an earlier call, so that two reports of the same finish do
    // not open it twice.
    cancelInvoke("ShowLostDialog");
    float delay = type == 1 ? kWinDelay : kLostDelay;
    // LostDirectShow works for one loss: it is cleared as it is used, and the respawn then skips
    // its 1.5 second wait. A win leaves the flag set.
    if (type != 1 && Config::LostDirectShow) {
        Config::LostDirectShow = false;
        delay = 0;
    }
    if (delay <= 0)
        ShowLostDialog();
    else
        invoke("ShowLostDialog", delay, [this] { ShowLostDialog(); });
}

void LostGui::ShowLostDialog() {
    sl::Prefs& prefs = engine().prefs();
    if (Type == 1) {
        if (ManageDialog* dialogs = Config::MyManageDialog.get()) {
            // The result panel takes over from the finish overlay.
            if (sl::GameObject* victory = dialogs->Victory.get()) victory->setActive(false);
            dialogs->showLost(true);
        }
        if (sl::AudioSource* a = audioWin.get()) a->play();
        // Counts wins only; the save at the end of the method writes it to storage.
        StoredKeys::finishedrun.write(prefs, StoredKeys::finishedrun.read(prefs) + 1);
    } else {
        // A loss shows no panel: the player is respawned at once.
        onClick_UseRespawn();
    }
    prefs.save();
}

void LostGui::onClick_UseRespawn() {
    click();
    retry(respawnCP());  // clears the overlays and the camera's win effect
}

// Unlike a respawn, this gives up the checkpoint reached: it closes the panel and starts again
// from checkpoint 1.
void LostGui::onClick_Retry() {
    click();
    showLost(false, 0);
    retry(1);
}

void LostGui::onClick_Home() {
    if (ManageDialog* dialogs = Config::MyManageDialog.get()) dialogs->ClearWinEffects();
    GameManager::Instance(scene()).LoadScene(Constant::SCENE_GARAGE);
}

void LostGui::onClick_Replay() {
    click();
    MissionSmash* race = Config::MySmash.get();
    // The ghost is null both when there is no race and when the race has none; either way the
    // player gets the toast.
    if (RaceGhost* ghost = race ? race->raceGhost.get() : nullptr) {
        ghost->WatchLastRun();
        return;
    }
    sl::Log::warning("REPLAY: no race here");
    engine().device().showToast("This run cannot be replayed");
}

void LostGui::onClick_Leaderboard() { click(); }
void LostGui::onClick_Achivement() { click(); }
void LostGui::onClick_HisgscoreBT() { click(); }
void LostGui::onClick_WatchVideo() {}

void LostGui::CallbackRewardFinish() {
    AddRespawnCoins();
    MissionSmash* race = Config::MySmash.get();
    // The race sets the size of the reward, with 3 stars as the fallback: 10 stars become 13 when
    // no race is present. The total is changed in Config first and then copied to the prefs.
    Config::STARS += race ? race->WatchGetReswpawn : 3;
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::stars.write(prefs, Config::STARS);
    prefs.save();
}

void LostGui::spawnCoin(const std::string& resource) {
    if (resource.empty()) return;
    ManageDialog* dialogs = Config::MyManageDialog.get();
    // With no dialog manager or no StartCoin the coin is still created, with a null parent.
    sl::Transform* parent = dialogs ? dialogs->StartCoin.get() : nullptr;
    if (auto prefab = engine().resources().load(resource)) sl::instantiate(scene(), *prefab, parent);
}

// The sound plays once, while three coins appear at 0, 0.4 and 0.8 seconds.
void LostGui::AddCoins() {
    if (sl::AudioSource* a = audioCoins.get()) a->play();
    spawnCoin(animCoins);
    invoke("Coin2", 0.4f, [this] { spawnCoin(animCoins); });
    invoke("Coin3", 0.8f, [this] { spawnCoin(animCoins); });
}

void LostGui::AddRespawnCoins() {
    if (sl::AudioSource* a = audioCoins.get()) a->play();
    spawnCoin(animRespawnCoins);
    invoke("Coin2", 0.6f, [this] { spawnCoin(animRespawnCoins); });
}

SL_REGISTER_COMPONENT(LostGui) {
    using L = LostGui;
    // The strings are separate from the C++ names, so renaming a member does not rename its entry
    // here.
    t.field("audioWin", &L::audioWin)
        .field("audioCoins", &L::audioCoins)
        .field("animCoins", &L::animCoins)
        .field("animRespawnCoins", &L::animRespawnCoins)
        .field("Type", &L::Type)
        .state("Type", &L::Type)
        .handler("onClick_UseRespawn", &L::onClick_UseRespawn)
        .handler("onClick_Retry", &L::onClick_Retry)
        .handler("onClick_Home", &L::onClick_Home)
        .handler("onClick_Replay", &L::onClick_Replay)
        .handler("onClick_Leaderboard", &L::onClick_Leaderboard)
        .handler("onClick_Achivement", &L::onClick_Achivement)
        .handler("onClick_HisgscoreBT", &L::onClick_HisgscoreBT)
        .handler("onClick_WatchVideo", &L::onClick_WatchVideo)
        .handler("CallbackRewardFinish", &L::CallbackRewardFinish);
}
