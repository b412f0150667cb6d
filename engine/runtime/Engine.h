#pragma once
// The engine: owns the services and systems that behaviours reach through engine() (the
// EngineContext it fills in), the loaded scene, and the frame loop in the order the game
// relies on.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/scene/DumpHooks.h"
#include "engine/scene/EngineContext.h"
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
    bool debug = false;       // the game's debug overlays and start overrides (--debug)
};

class Engine : public EngineContext {
public:
    explicit Engine(const EngineOptions& options);
    ~Engine();

    const EngineOptions& options() const { return options_; }
    /// Replaces the stored settings (the app opens the store in the data directory).
    void setPrefs(std::unique_ptr<Prefs> prefs);

    /// Runs one frame of `unscaledDt` seconds; `realNow` is the wall clock in seconds.
    void frame(float unscaledDt, double realNow);

    /// Called on every frame's poll-input step (the app hooks the SDL backend or a script).
    std::function<void(float dt)> pollInput;
    /// Set when someone asked to quit (device quit, window close).
    bool quitRequested() const;

private:
    void runPhysicsSteps();

    EngineOptions options_;
    Time time_;
    Scheduler scheduler_;
    Resources resources_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Analytics> analytics_;
    DumpHooks dump_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<SceneLoader> loader_;
};

}  // namespace sl
