#pragma once
// The engine: owns the services and systems that behaviours reach through engine() (the
// EngineContext it fills in), the loaded scene, and the frame loop in the order the game
// relies on.
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/scene/DumpHooks.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace sl {

class AdMediation;
class Analytics;
class Device;
class Input;
class Prefs;
class RemoteConfig;
class SceneLoader;

struct EngineOptions {
    std::string contentRoot;  // folder with scenes/ and resources/
    std::string dataDir;      // persistent data directory
    bool headless = false;    // no window, no audio device
    bool debug = false;       // the game's debug overlays and start overrides (--debug)
    bool bot = false;         // the game drives itself along its racing line (--bot)
    uint64_t seed = 0;        // the one random source of game and engine starts from it
    std::optional<double> utcStart;  // fixed wall clock at start (seconds since 1970), else the system's
    std::string remoteConfigUrl;  // empty: no remote configuration
    std::string versionLabel;     // the game's version, written into recordings
    /// The first scene's random seed (a replay starts from the recorded scene's seed); else
    /// each scene's seed is derived from `seed` and the scene's number in the run.
    std::optional<uint64_t> firstSceneSeed;
};

/// How long the phases of the last frame took (wall clock), for --stats and the overlay.
struct FrameTimings {
    double physicsMs = 0;     // physics steps: behaviours' fixed updates and the world steps
    double behavioursMs = 0;  // frame and late updates, delayed calls, routines, animation
    double renderMs = 0;      // the systems' render pass
    double frameMs = 0;       // the whole frame
};

class InputRecorder;
class ReplaySession;

class Engine : public EngineContext {
public:
    explicit Engine(const EngineOptions& options);
    ~Engine();

    const EngineOptions& options() const { return options_; }
    /// Replaces the stored settings (the app opens the store in the data directory).
    void setPrefs(std::unique_ptr<Prefs> prefs);

    /// Runs one frame of `unscaledDt` seconds; `realNow` is the wall clock in seconds.
    void frame(float unscaledDt, double realNow);
    const FrameTimings& lastFrameTimings() const { return timings_; }

    /// Called on every frame's poll-input step (the app hooks the SDL backend or a script).
    /// It feeds liveInput(): while a replay is watched that is the viewer's, not the game's.
    std::function<void(float dt)> pollInput;
    /// Where the player's own input goes: the game's input, or the replay viewer's while one
    /// is on (the game is then fed by the recording).
    Input& liveInput();
    /// Set when someone asked to quit (device quit, window close).
    bool quitRequested() const;

    /// Called by the scene loader before a scene's objects are made: the scene's random seed
    /// and a fresh recording (with the scene, seed, content hash, wall clock and settings).
    void beginScene(const std::string& name);
    /// The hash of the content a replay depends on (computed once).
    uint64_t contentHash();

private:
    friend class ReplaySession;
    /// One frame of the game (while viewing, one recorded frame).
    void runFrame(float unscaledDt, double realNow);
    void runPhysicsSteps();
    /// Points the services at the objects owned now (after the replay viewer swapped them).
    void refreshServices();

    EngineOptions options_;
    Time time_;
    Scheduler scheduler_;
    Resources resources_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Analytics> analytics_;
    DumpHooks dump_;
    FrameTimings timings_;
    std::unique_ptr<RemoteConfig> remoteConfig_;
    std::unique_ptr<AdMediation> ads_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<ReplaySession> replay_;
    std::optional<uint64_t> contentHash_;
    uint64_t sceneStarts_ = 0;
};

}  // namespace sl
