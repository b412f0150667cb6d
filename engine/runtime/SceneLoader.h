#pragma once
// Loading scenes by name: at once (switched at the end of the frame), or in the background
// (the file is read and parsed on a worker thread; activation waits until it is allowed).
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sl {

class Engine;
class Prefab;

/// A background load in progress. Progress reaches 0.9 when the scene is ready and held
/// back, and 1 once it has been activated.
class AsyncLoad {
public:
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    /// While false, a ready scene waits; set true to switch at the end of the frame.
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneLoader;
    std::string name_;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> ready_{false};
    std::shared_ptr<const Prefab> file_;
    std::string error_;
    std::thread worker_;
};

class SceneLoader {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}
    ~SceneLoader();

    /// Builds the scene now (start-up, tools, tests). Returns false on content errors, which
    /// are then in lastErrors() and reported to Resources.
    bool loadNow(const std::string& name);
    /// Asks for a switch to `name` at the end of this frame.
    void load(const std::string& name);
    /// Starts a background load; the switch happens at the end of the frame after it is ready
    /// and allowed.
    std::shared_ptr<AsyncLoad> loadAsync(const std::string& name);
    /// Drops the background load `op` if it is the pending one: it never activates (a held
    /// load the player backed out of). Waits for its worker to finish reading.
    void cancelAsync(const std::shared_ptr<AsyncLoad>& op);

    /// Background loads read their file at once on the calling thread (deterministic runs:
    /// the load is ready after the same number of frames every time). Activation still waits.
    void setSynchronousLoads(bool on) { synchronousLoads_ = on; }
    bool synchronousLoads() const { return synchronousLoads_; }

    /// Forgets a switch that would happen now (asked for, or a ready and allowed background
    /// load) without loading anything.
    void dropDueSwitch();
    /// The frame's "scene load switch" step.
    void switchIfDue();
    bool isLoading() const { return !pendingName_.empty() || asyncLoad_ != nullptr; }
    const std::vector<std::string>& lastErrors() const { return lastErrors_; }
    /// Number of scene switches so far.
    int loadCount() const { return loadCount_; }

private:
    bool activate(const std::string& name, std::shared_ptr<const Prefab> file);

    Engine& engine_;
    std::string pendingName_;
    std::shared_ptr<AsyncLoad> asyncLoad_;
    std::vector<std::string> lastErrors_;
    int loadCount_ = 0;
    bool synchronousLoads_ = false;
};

}  // namespace sl
