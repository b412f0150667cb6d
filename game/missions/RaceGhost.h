#pragma once
// The race's memory of itself: while a race runs it keeps the car's path and checkpoint times;
// when the race ends it stores the scene's recording for the level, as the level's last run and,
// for a finish faster than the stored one, as its best run ("replays/" + level + "-last.json" and
// "-best.json" in the data directory). At the next start the best run races beside the car as a
// translucent ghost that nothing touches (it has no collider), and each checkpoint's split is
// read against the ghost's. The ghost has the look of the run's own car: the car, tires and
// paint the recording names, whatever the player drives now. The stored "ghost" = 0 leaves the
// ghost out.
//
// It sits on the race's object (MissionSmash adds it) and is told of the race's moments.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class GameObject;
class Material;
}

class RaceGhost : public sl::Behaviour {
public:
    /// Seconds of race clock between two samples of the car's path.
    float sampleInterval = 0.1f;
    /// How see-through the ghost is.
    float ghostAlpha = 0.35f;
    /// Closer to the camera than the first distance the ghost is gone, past the second it is
    /// fully there: a ghost passing through the view never washes over the screen.
    float fadeNear = 4, fadeFar = 10;

    /// The level's name in file names: "GT-2" (story level 2) or "FreeMode-0" (ramp level 0).
    std::string LevelKey() const;
    static std::string LastRunPath(const std::string& dataDir, const std::string& level);
    static std::string BestRunPath(const std::string& dataDir, const std::string& level);

    /// The car crossed the start line: a new run, and the best one's ghost set off with it.
    void RaceStarted();
    /// Checkpoint `cp` reached at race time `t`: the gap to the ghost there (t minus the ghost's
    /// time, negative when ahead), or nothing without a ghost that passed it.
    std::optional<float> CheckpointReached(int cp, float t);
    /// The race was finished in `t` seconds of race clock.
    void RaceFinished(float t);
    /// The game was paused now: a run kept from the pause menu ends where the pause began.
    void RunPaused();
    /// A race is under way (started, neither finished nor stored).
    bool runInProgress() const { return running_ && !saved_; }
    /// Stores the run under way as the level's last run, ending at the last pause (the pause
    /// itself and what was pressed in it are not part of the run); false without a run.
    bool StoreRunSoFar();
    /// Watches the level's last run in the replay viewer, its exits leading to the level again
    /// from its start (RETRY) or to the garage (MENU); a toast says when it cannot be played.
    bool WatchLastRun();

    /// Whether a ghost is racing now (for tests and the dump).
    bool ghostShown() const;
    /// The car number the ghost was built as (-1 without a ghost), for tests and the dump.
    int ghostCar() const { return ghost_.get() ? ghostCar_ : -1; }
    /// The id of a recording's paint file name: "car" N ".jpg" with N a car number, else -1.
    /// Nothing else is read: the name comes from a file that may have been edited.
    static int PaintFileId(const std::string& name);
    sl::GameObject* ghostObject() const { return ghost_.get(); }

    void update() override;
    void onDestroy() override;

private:
    struct Pose {
        float t;
        sl::Vec3 position;
        sl::Quat rotation;
    };
    void sample(float t);
    static constexpr size_t kAllFrames = size_t(-1);
    /// Stores the scene's recording up to `frames` recorded frames.
    void save(bool finished, float time, size_t frames = kAllFrames);
    void loadBest();
    void buildGhost();
    /// The car whose look the ghost takes, built under an inactive holder (no behaviour of it
    /// wakes): the recorded car with the recorded tires, or null when it cannot be loaded.
    sl::GameObject* recordedCarModel();
    void placeGhost(float t);

    bool running_ = false, saved_ = false;
    float nextSample_ = 0;
    std::vector<Pose> path_;
    std::vector<float> checkpoints_;  // race time at checkpoint N, at N-1 (kNotReached when not)
    std::vector<Pose> bestPath_;
    std::vector<float> bestCheckpoints_;
    sl::Ref<sl::GameObject> ghost_;
    std::vector<std::shared_ptr<sl::Material>> ghostMaterials_;
    int bestCar_ = -1, bestTires_ = 0, bestPaint_ = -1, bestTexture_ = 0;
    int ghostCar_ = -1;
    size_t pauseFrames_ = kAllFrames;  // recorded frames before the last pause
};
