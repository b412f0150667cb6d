#pragma once
// What scene objects and modules reach of the engine that runs them: its services and its
// systems. The runtime's Engine fills it in; everything below the runtime sees only this class
// and forward declarations, so no module depends on the runtime that is built on it.
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/scene/EngineSystem.h"

namespace sl {

class AdMediation;
class Analytics;
class Device;
class DumpHooks;
class Input;
class InputRecorder;
class Prefs;
class RemoteConfig;
class ReplaySession;
class Resources;
class Scene;
class SceneLoader;
class Scheduler;
class Time;

class EngineContext {
public:
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    Time& time() const { return *services_.time; }
    Scheduler& scheduler() const { return *services_.scheduler; }
    Scene& scene() const { return *services_.scene; }
    Resources& resources() const { return *services_.resources; }
    SceneLoader& scenes() const { return *services_.scenes; }
    Input& input() const { return *services_.input; }
    Device& device() const { return *services_.device; }
    /// The stored settings; always present (an in-memory store until one is opened).
    Prefs& prefs() const { return *services_.prefs; }
    Analytics& analytics() const { return *services_.analytics; }
    /// The remote-configuration service; its completions run on the main thread each frame.
    RemoteConfig& remoteConfig() const { return *services_.remoteConfig; }
    /// The ad-mediation service; its callbacks run on the main thread each frame.
    AdMediation& ads() const { return *services_.ads; }
    /// The input of the scene running now, as it was fed (restarted when each scene starts).
    InputRecorder& recorder() const { return *services_.recorder; }
    /// Watching a recorded run in the game (the viewer), and whether one is on.
    ReplaySession& replays() const { return *services_.replays; }
    /// This frame's picture is drawn (false for the frames a replay viewer runs through
    /// unseen: everything runs as on a headless frame, nothing reaches the screen).
    bool drawing() const { return drawing_; }
    /// What this engine's dump shows beyond its own state (probes of modules and the game).
    DumpHooks& dumpHooks() const { return *services_.dump; }
    /// A run without window or audio device.
    bool headless() const { return headless_; }
    /// The game's debug overlays and start overrides are asked for (--debug).
    bool debug() const { return debug_; }
    /// The game drives itself along each level's racing line (--bot).
    bool bot() const { return bot_; }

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

protected:
    EngineContext() = default;
    ~EngineContext() = default;

    struct Services {
        Time* time = nullptr;
        Scheduler* scheduler = nullptr;
        Scene* scene = nullptr;
        Resources* resources = nullptr;
        SceneLoader* scenes = nullptr;
        Input* input = nullptr;
        Device* device = nullptr;
        Prefs* prefs = nullptr;
        Analytics* analytics = nullptr;
        DumpHooks* dump = nullptr;
        RemoteConfig* remoteConfig = nullptr;
        AdMediation* ads = nullptr;
        InputRecorder* recorder = nullptr;
        ReplaySession* replays = nullptr;
    };
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };

    Services services_;
    bool headless_ = false;
    bool debug_ = false;
    bool bot_ = false;
    bool drawing_ = true;
    std::vector<SystemEntry> systems_;
};

}  // namespace sl
