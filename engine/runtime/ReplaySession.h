#pragma once
// Watching a recorded run inside the running game. The engine parks the live game (its input,
// stored settings, data directory, clocks, services) and plays the recording in a fresh copy of
// the recorded scene, exactly as `--replay` would in a new process: the recorded frame lengths,
// the recorded input, the recorded seed, settings and wall clock. The player's own input drives
// only the viewer: pause, speed, step, the scrub bar, the cameras and the exits.
//
// Any time t is shown exactly by simulating: forward from where the replay stands, or from
// the scene's start for a time behind it (a scene load and a few hundred frames without
// drawing: the simulation runs many times faster than real time). Playing at another speed
// changes how many recorded frames are shown per screen frame, never a frame's length, so the
// run is the same at every speed. The follow camera is the game's own; the orbit and free
// cameras move the main camera only while a frame is drawn and put it back after, so the
// simulation never sees them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputRecording.h"
#include "engine/render/Rect.h"

namespace sl {

class AdMediation;
class Analytics;
class DebugGui;
class Engine;
class EngineContext;
class Input;
class Prefs;
class RemoteConfig;
class ReplayPlayer;
class Scheduler;
class Time;

class ReplaySession {
public:
    /// Where the viewer's EXIT buttons lead: the label shown and the scene loaded (live again);
    /// `before` runs first, on the player's own store (the game's choice of what opens there).
    struct Exit {
        std::string label;
        std::string scene;
        std::function<void(EngineContext&)> before;
    };
    enum class CameraMode { Follow, Orbit, Free };
    /// The playback speeds offered, slowest first.
    static constexpr std::array<float, 5> kSpeeds{0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    /// The controls' names, as scripted clicks reach them: "ReplayViewer/" + name.
    static constexpr const char* kPrefix = "ReplayViewer/";

    explicit ReplaySession(Engine& engine);
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    /// Whether `recording` (read from `file`) plays the same here: made by this version on this
    /// content, naming a scene and a seed. `why` says what differs.
    static bool playable(const InputRecording& recording, const std::string& file, const std::string& version,
                         uint64_t contentHash, std::string& why);
    /// The recording's stored settings, written over everything in `prefs`.
    static void applyRecordedPrefs(const InputRecording& recording, Prefs& prefs);

    /// The process-wide state beyond the engine (the game's): `save` returns a call that puts
    /// the live values back when the viewing ends; `reset` gives the values a new process starts
    /// with, before each run of the recorded scene.
    struct ProcessState {
        std::function<std::function<void()>()> save;
        std::function<void()> reset;
    };
    void setProcessState(ProcessState state) { processState_ = std::move(state); }

    /// Starts watching the recording in `file` at the end of this frame, the camera's orbit
    /// around the object named `focus`. False, with the reason, when it cannot be played
    /// (missing, broken, other version or content, no such scene): the game stays as it is.
    bool watch(const std::string& file, std::vector<Exit> exits, std::string focus, std::string& error);
    /// A viewing is on (or starts at the end of this frame).
    bool active() const { return view_ != nullptr; }
    /// The recorded scene is playing now (after the start, before the exit).
    bool viewing() const;

    // --- The controls (a player's press, a scripted click, a test)
    bool paused() const;
    void setPaused(bool paused);
    /// The index into kSpeeds of the speed now.
    int speedIndex() const;
    float speed() const { return kSpeeds[size_t(speedIndex())]; }
    void setSpeedIndex(int index);
    /// One recorded frame forward (or back), shown paused.
    void step();
    void stepBack();
    /// Shows the run at `t` seconds of replay clock (clamped to the run).
    void seek(double t);
    CameraMode camera() const;
    void setCamera(CameraMode mode);
    /// Leaves the viewing at the end of the frame and loads the scene of `exits()[index]`.
    void exit(size_t index);
    /// A control by its name ("PlayPause", "Step", "StepBack", "Start", "Speed-0.25"…"Speed-4",
    /// "Camera-Follow", "Camera-Orbit", "Camera-Free", or an exit's label); false when there is
    /// no such control or no viewing.
    bool press(const std::string& name);

    /// Replay clock: the end of the last recorded frame shown.
    double time() const;
    double duration() const;
    /// Recorded frames shown so far, and in the whole run.
    size_t frame() const;
    size_t frames() const;
    const std::vector<Exit>& exits() const;
    const std::string& file() const;

    /// The player's own input while a viewing is on (the game's is fed by the recording).
    Input* liveInput() const;

    /// Screen rectangles of the controls, top-left origin, for a screen of `w` × `h` pixels
    /// (drawing, pointer hits and the tests' pointer scripts share them).
    struct Layout {
        Rect bar;  // the scrub bar: its width is the whole run
        std::vector<std::pair<std::string, Rect>> buttons;
        Rect clock;
        float scale = 1;
    };
    static Layout layout(float w, float h, const std::vector<Exit>& exits);

    // --- Driven by the engine
    /// Parks the live game and starts the recorded scene, when a watch was asked for.
    void startIfAsked();
    /// One frame on screen while viewing: the controls, then as many recorded frames as the
    /// speed asks for (the last drawn), or the frame drawn again when none is due.
    void displayFrame(float realDt, double realNow);
    /// Feeds the recording into the game's input for the recorded frame starting now.
    void feedRecorded();
    /// Around the draw of a frame: the viewer's camera in, then the game's back.
    void beforeDraw();
    void afterDraw();

private:
    struct Parked;
    struct View;

    void begin();
    void restart();
    /// Gives the live game back; then the chosen exit's scene loads (not when the engine goes).
    void leave(bool loadExit = true);
    void freshServices();
    void runTo(size_t frame);
    void simFrame(bool draw);
    void redraw();
    void handlePointer(Input& live);
    void handleKeys(Input& live);
    void moveCamera(Input& live, float dt);
    void drawControls(DebugGui& gui);
    std::string clockText() const;

    Engine& engine_;
    ProcessState processState_;
    std::unique_ptr<View> view_;
};

}  // namespace sl
