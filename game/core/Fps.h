#pragma once
// The frame-rate watch. During play it counts the frames of every real second; after the
// eleventh slow second of a scene it freezes the game in the low-frame-rate state and shows
// a panel offering to lower the graphics. It fires at most twice per installation.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
}
class ManageQuality;

class Fps : public sl::Behaviour {
public:
    /// Slow seconds a scene may have before the watch fires (it fires on the next one).
    static constexpr int kSlowSecondsAllowed = 10;

    double lastTime = 0;   // real time of the last one-second mark
    int currentFPS = 0;    // frames counted in the running second
    int nbFPS = 0;         // frames of the last full second
    int countLowFps = 0;   // slow seconds since the scene started
    sl::Ref<ManageQuality> myQuality;
    /// The panel with the two answers, shown for as long as the low-frame-rate state lasts.
    sl::Ref<sl::GameObject> PauseLowFpsUI;

    void awake() override;
    void start() override;
    void update() override;

    /// Enters the low-frame-rate state: controls hidden, audio paused, time stopped.
    void ShowCheckFpsDialog();
    /// Leaves it; play resumes with the player's next input.
    void HideCheckFpsDialog();
    /// The improve-performance answer: lowest quality for this run (not stored).
    void onClick_FpsIncreasePerf();
    /// The decline answer.
    void onClick_FpsNo();

private:
    void CountSlowSecond();
};
