#pragma once
// The race of a game scene: it places the car at a checkpoint and seats the driver, waits for
// the start line, runs the countdown, the race clock and the nitro gauge, applies the time and
// nitro pick-ups, records the checkpoints reached, and resets the race after a loss (a restart
// from the start line, or a respawn at the checkpoint reached last with a time penalty). The
// finish and death paths end the race through the mission manager.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace sl
class CameraMove;
class CheckpointSmash;
class RaceGhost;
class SmashUI;

class MissionSmash : public sl::Behaviour {
public:
    std::vector<sl::Ref<CheckpointSmash>> allCheckpoint;  // checkpoint N is element N-1
    std::vector<sl::Ref<sl::GameObject>> allAddCP;        // held for the scene
    float SpeedUseNos = 1;                                // gauge burnt per second of boost
    float SpeedRecoveryNos = 1.5f;                        // regained per second on the ground
    sl::Ref<SmashUI> smashUI;
    sl::Ref<sl::GameObject> colisionStart;  // the start barrier, opened 3 s after the start
    int TotalNumberCP = 20;
    sl::Ref<sl::AudioSource> audioBonus;
    sl::Ref<sl::AudioSource> audioBackground;  // the race music
    int WatchGetReswpawn = 3;
    int PenalityRespawn = 3;  // seconds added by a respawn past the first checkpoint
    int BonusTimeTime = 5;    // seconds taken off by a time pick-up
    sl::Ref<CheckpointSmash> CurrentCheck;  // the respawn point: last reset or last reached
    float currentTime = 0;                  // race clock, negative during the countdown
    float Nos = 1;                          // nitro gauge 0..1
    bool InOneGO = true;
    int RS = 0;  // respawns since the race last started
    int CPSpawnCarPos = 1;
    bool ResetPlayerPref = false;
    int startPlayerControl = 0;
    bool isUsingNos = false;
    sl::Ref<CameraMove> myCameraMove;
    /// Seconds after RetryStartRace before the controls come back.
    float showControlDelay = 2;
    /// The race's recordings and ghost (added beside the race when it wakes).
    sl::Ref<RaceGhost> raceGhost;
    /// Free mode: the player starts on foot and picks a car, so the race neither seats a
    /// driver nor resets a car at scene start; StartWithDriver starts it.
    bool WaitForDriver = false;

    void awake() override;
    void start() override;
    void update() override;

    /// Resets the race to checkpoint `spawnCP` (1 = the start; clamped to the list).
    void ResetRace(int spawnCP);
    /// The car crossed the start line.
    void StartRace();
    /// The race was won: its run is stored, as the level's best when it is the fastest.
    void RaceFinished();
    /// Hands the reset race back to the player: driver in, intro shot, controls after 2 s.
    void RetryStartRace();
    void HideControl();
    void ShowControl();
    /// A checkpoint was reached: records it, pays it once and makes it the respawn point.
    void GetCheckpoint(CheckpointSmash& check);
    void GetBonusTime();
    void GetBonusNos();
    void AddCoins();
    void OpenBarrier();
    /// The player's car is running after the pick-up's countdown: the clock starts at 0 from
    /// checkpoint 1, with no start line and no second countdown.
    void StartWithDriver();
    /// Puts the driver into the car: the one call the race makes to seat the player.
    void SeatDriver();
    /// Plays or stops the race music.
    void PlayMusic(bool on);
    /// The checkpoint with number `cp` (clamped to the list), or null when there is none.
    CheckpointSmash* checkpointAt(int cp) const;
    /// The checkpoint number of CurrentCheck, 1 when there is none.
    int currentCP() const;

private:
    void findSceneParts();
    int storedCharacter();
    void loadMusicChoice();
};
