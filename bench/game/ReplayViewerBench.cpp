// The replay viewer's costs on the real race: "GT" driven to the finish and recorded, then
// watched in the same game. A scrub re-simulates: forward from where the replay stands, or
// from the scene's start for a time behind it. Counters (milliseconds of wall clock): the
// start of the viewing (the live game parked, the recorded scene loaded), a scrub from the
// start to the end, a scrub back to the middle (scene load and half the run), a scrub back to
// the start (the load alone) and a step; plus the recorded seconds simulated per wall second
// while scrubbing. Row "headless" has the null renderer, "offscreen" renders at 800×480 on
// llvmpipe (the frames run through unseen are not drawn in either).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Platform.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/InputRecording.h"
#include "engine/input/ScriptTimeline.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/ReplaySession.h"
#include "engine/runtime/SceneLoader.h"
#include "game/core/Config.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 0.02f;
constexpr double kRaceSeconds = 30;  // the finish is crossed after about 28 s
constexpr const char* kDriveScript = R"({"events": [{"t": 2.5, "key": "up", "down": true}]})";

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void BM_ReplayViewerScrub(benchmark::State& state) {
    const bool offscreen = state.range(0) != 0;
    if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sl::Log::setQuiet(true);
    const fs::path data = fs::temp_directory_path() / ("stuntline-bench-viewer-" + std::to_string(getpid()));
    fs::create_directories(data);
    double startMs = 0, toEndMs = 0, toMiddleMs = 0, toStartMs = 0, stepMs = 0, recorded = 0;
    for (auto _ : state) {
        Config::restoreDefaults();
        sl::AudioListener::setPaused(false);
        sl::EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.dataDir = data.string();
        o.headless = !offscreen;
        o.versionLabel = "bench";
        auto engine = std::make_unique<sl::Engine>(o);
        engine->setPrefs(sl::Prefs::open(":memory:"));
        Config::keepAcrossReplays(engine->replays());
        app::PlatformSetup setup;
        setup.headless = !offscreen;
        setup.offscreen = offscreen;
        std::string error;
        auto platform = app::Platform::create(*engine, setup, error);
        auto script = sl::ScriptTimeline::parse(kDriveScript, "bench drive", error);
        if (!platform || !script || !engine->scenes().loadNow("GT")) {
            state.SkipWithError(error.empty() ? "GT did not load" : error.c_str());
            break;
        }
        engine->scenes().setSynchronousLoads(true);
        double now = 0;
        engine->pollInput = [&](float) {
            script->apply(engine->time().unscaledTime(), engine->liveInput(), {});
        };
        for (int f = 0, n = int(kRaceSeconds / kFrame + 0.5); f < n; ++f) engine->frame(kFrame, now += kFrame);
        const std::string file = (data / "race.json").string();
        engine->recorder().current().save(engine->device(), file);
        recorded = engine->recorder().current().duration();
        engine->pollInput = nullptr;

        sl::ReplaySession& viewer = engine->replays();
        auto show = [&] { engine->frame(kFrame, now += kFrame); };
        auto t0 = Clock::now();
        if (!viewer.watch(file, {{"BACK", "GT", {}}}, "Player", error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        show();
        startMs = msSince(t0);
        viewer.setPaused(true);
        t0 = Clock::now();
        viewer.seek(viewer.duration());
        show();
        toEndMs = msSince(t0);
        t0 = Clock::now();
        viewer.seek(viewer.duration() / 2);
        show();
        toMiddleMs = msSince(t0);
        t0 = Clock::now();
        viewer.step();
        show();
        stepMs = msSince(t0);
        t0 = Clock::now();
        viewer.seek(0);
        show();
        toStartMs = msSince(t0);
        viewer.exit(0);
        show();
    }
    state.counters["start_ms"] = startMs;
    state.counters["scrub_to_end_ms"] = toEndMs;
    state.counters["scrub_back_to_middle_ms"] = toMiddleMs;
    state.counters["scrub_back_to_start_ms"] = toStartMs;
    state.counters["step_ms"] = stepMs;
    state.counters["recorded_s"] = recorded;
    state.counters["sim_x_realtime"] = toEndMs > 0 ? recorded * 1000.0 / toEndMs : 0;
    std::error_code ec;
    fs::remove_all(data, ec);
}

BENCHMARK(BM_ReplayViewerScrub)->ArgName("offscreen")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
