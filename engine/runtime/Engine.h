#pragma once
// The engine context: the services behaviours reach through engine(), the loaded scene, the
// platform systems, and the frame loop in the order the game relies on.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/runtime/EngineSystem.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace sl {

class Analytics;
class Device;
class Input;
class Prefs;
class SceneLoader;

struct EngineOptions {
    std::string contentRoot;  // folder with scenes/ and resources/
    std::string dataDir;      // persistent data directory
    bool headless = false;    // no window, no audio device
};

class Engine {
public:
    explicit Engine(const EngineOptions& options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& options() const { return options_; }
    Time& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Scene& scene() { return *scene_; }
    Resources& resources() { return resources_; }
    SceneLoader& scenes() { return *loader_; }
    Input& input() { return *input_; }
    Device& device() { return *device_; }
    /// The stored settings; always present (an in-memory store until one is opened).
    Prefs& prefs() { return *prefs_; }
    void setPrefs(std::unique_ptr<Prefs> prefs);
    Analytics& analytics() { return *analytics_; }

    /// Adds a platform system; systems run in the order added.
    template <class S>
    S& addSystem(std::unique_ptr<S> system) {
        S& ref = *system;
        systems_.push_back({typeid(S), std::move(system)});
        return ref;
    }
    /// The system of type S, or null when the run has none (e.g. no renderer headless).
    template <class S>
    S* system() const {
        for (auto& [type, s] : systems_)
            if (type == typeid(S)) return static_cast<S*>(s.get());
        return nullptr;
    }
    /// Every system, in order.
    template <class Fn>
    void forEachSystem(Fn&& fn) {
        for (auto& entry : systems_) fn(*entry.system);
    }

    /// Runs one frame of `unscaledDt` seconds; `realNow` is the wall clock in seconds.
    void frame(float unscaledDt, double realNow);

    /// Called on every frame's poll-input step (the app hooks the SDL backend or a script).
    std::function<void(float dt)> pollInput;
    /// Set when someone asked to quit (device quit, window close).
    bool quitRequested() const;

private:
    void runPhysicsSteps();

    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };

    EngineOptions options_;
    Time time_;
    Scheduler scheduler_;
    Resources resources_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Analytics> analytics_;
    std::vector<SystemEntry> systems_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<SceneLoader> loader_;
};

}  // namespace sl
