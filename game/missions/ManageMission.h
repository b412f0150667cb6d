#pragma once
// The mission manager of a game scene: turns a win, a loss or a retry into its sequence of
// steps. A win freezes the car and opens the end dialog; a loss freezes it and, after a pause,
// lets the end dialog respawn the player; a retry shows the loading panel, resets the race and
// hands control back 4 s later. The first end of a run wins: later ones are ignored until the
// next retry.
#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"

namespace sl {
class Transform;
}

class ManageMission : public sl::Behaviour {
public:
    static constexpr float kSpawnLift = 1.1f;      // the car is placed this high above a spawn
    static constexpr float kLaunchDelay = 4;       // loading pause before control returns
    static constexpr float kLostDialogDelay = 3;   // loss to end dialog
    static constexpr float kWinDialogDelay = 1;    // story-mode win to end dialog
    static constexpr float kWinDrag = 1.5f;
    static constexpr float kLostDrag = 0.05f;

    /// A win or a loss of this run has begun; cleared by the next retry.
    bool endClaimed = false;

    void awake() override;
    void start() override;

    /// Claims the end of the run: true for the first claim only.
    bool ClaimEnd();
    void ResetCar();
    void SpawnCarCP(sl::Transform& spawn);
    sl::Routine SpawnCarCPDelayed(sl::Ref<sl::Transform> spawn);
    void WinMission();
    void LostMission();
    void RetryMission(int cp);
    void LaunchLoadingMission();
    void onClickLaunchMission();
    void OnClickGoMenu();

    /// Writes a step code, or, while the pause dialog is open, the step it resumes to: a
    /// delayed step change never overwrites the pause.
    static void SetStep(int step);

private:
    sl::Routine HideLoadingNextFrame();
    void commonFreeze(float drag);
};
