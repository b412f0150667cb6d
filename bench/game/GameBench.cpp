// The whole game, set up as the runner sets it up, driving "GT" down the course from a script
// (the race's intro, then full throttle straight down the stunt line to the finish): game
// seconds per wall second, the cost per frame split into physics, behaviours, render and the
// rest, the first frame after the load, the frame-time spread, the draws of the busiest view
// and the memory it took. The run fails when the car leaves the course, so a fall is never
// counted as driving. Row "headless" draws nothing (null renderer); the "offscreen" rows render
// every frame at 800×480 without a display (llvmpipe on CI), one per quality level.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/Platform.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/ScriptTimeline.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/EngineSystem.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/Transform.h"
#include "game/core/Config.h"
#include "game/vehicle/CarPhysics.h"

#ifndef BENCH_CONTENT_DIR
#define BENCH_CONTENT_DIR STUNTLINE_SOURCE_DIR "/content"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 0.02f;
// The race at this pace: the driver walks in, and the car crosses the finish after about 28 s.
constexpr double kGameSeconds = 30;
// Below the start by more than this, the car has fallen off the decks.
constexpr float kOffCourseDrop = 10;

// Full throttle from the end of the intro, held to the finish.
constexpr const char* kDriveScript = R"({"events": [{"t": 2.5, "key": "up", "down": true}]})";

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

/// Where the time of one frame goes. Two marker systems bracket the platform's systems (one
/// added before them, one after), so their physics and render hooks time exactly those
/// phases; what runs between the markers' hooks is the behaviours' work.
struct FrameSplit {
    Clock::time_point mark;  // end of the last timed phase
    double physics = 0, behaviours = 0, render = 0;
    bool stepping = false;

    void behavioursUntilNow() {
        auto now = Clock::now();
        behaviours += std::chrono::duration<double>(now - mark).count();
        mark = now;
    }
    void phaseUntilNow(double& phase) {
        auto now = Clock::now();
        phase += std::chrono::duration<double>(now - mark).count();
        mark = now;
    }
};

class SplitMarker : public sl::EngineSystem {
public:
    SplitMarker(FrameSplit& split, bool first) : split_(split), first_(first) {}
    const char* name() const override { return first_ ? "BenchMarkerFirst" : "BenchMarkerLast"; }
    // Before the first system's step: the behaviours' fixed updates ran since the last mark.
    void physicsStep(float) override {
        if (first_)
            split_.behavioursUntilNow();
        else
            split_.phaseUntilNow(split_.physics);
    }
    // Update, delayed calls and routines ran before the first animate hook; the animation,
    // tween and UI systems' animate is "other" and not timed here.
    void animate(float) override {
        if (first_)
            split_.behavioursUntilNow();
        else
            split_.mark = Clock::now();
    }
    // Late update ran before the first render hook.
    void render() override {
        if (first_)
            split_.behavioursUntilNow();
        else
            split_.phaseUntilNow(split_.render);
    }

private:
    FrameSplit& split_;
    bool first_;
};

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_WholeGameDriveGT(benchmark::State& state) {
    const bool offscreen = state.range(0) != 0;
    const int quality = int(state.range(1));
    if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sl::Log::setQuiet(true);
    fs::path data = fs::temp_directory_path() / ("stuntline-bench-game-" + std::to_string(getpid()));
    fs::create_directories(data);
    const double rssBefore = residentMegabytes();

    for (auto _ : state) {
        state.PauseTiming();
        Config::restoreDefaults();
        sl::AudioListener::setPaused(false);
        sl::EngineOptions o;
        o.contentRoot = BENCH_CONTENT_DIR;
        o.dataDir = data.string();
        o.headless = !offscreen;
        auto engine = std::make_unique<sl::Engine>(o);
        engine->setPrefs(sl::Prefs::open(engine->device().dataPath("prefs.db")));
        engine->prefs().setBackgroundSaves(true);  // as the runner sets it up
        // The stored level, as a player's choice reaches the renderer through ManageQuality.
        engine->prefs().setInt("quality", quality);
        std::string error;
        auto script = sl::ScriptTimeline::parse(kDriveScript, "bench drive", error);
        FrameSplit split;
        engine->addSystem(std::make_unique<SplitMarker>(split, true));
        app::PlatformSetup setup;
        setup.headless = !offscreen;
        setup.offscreen = offscreen;
        auto platform = app::Platform::create(*engine, setup, error);
        if (!platform || !script) {
            state.SkipWithError(error.c_str());
            break;
        }
        engine->addSystem(std::make_unique<SplitMarker>(split, false));
        engine->pollInput = [&](float) {
            platform->pollEvents();
            script->apply(engine->time().unscaledTime(), engine->input(), [&](const std::string& p) {
                platform->click(p);
            });
            split.mark = Clock::now();  // from here on, the frame's work
        };
        if (!engine->scenes().loadNow("GT")) {
            state.SkipWithError("GT did not load");
            break;
        }
        const int frames = int(kGameSeconds / kFrame + 0.5);
        CarPhysics* car = Config::MyPlayer.get();
        if (!car) {
            state.SkipWithError("GT has no player car (CarPhysics)");
            break;
        }
        const sl::Vec3 carStart = car->transform().position();
        state.ResumeTiming();

        sl::Renderer* renderer = engine->system<sl::Renderer>();
        int maxDraws = 0;
        double sumDraws = 0, firstFrameMs = 0;
        std::vector<double> frameMs;
        frameMs.reserve(size_t(frames));
        std::string offCourse;
        auto start = Clock::now();
        for (int f = 1; f <= frames; ++f) {
            auto t0 = Clock::now();
            engine->frame(kFrame, double(f) * kFrame);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            if (f == 1)
                firstFrameMs = ms;
            else
                frameMs.push_back(ms);
            if (renderer) {
                maxDraws = std::max(maxDraws, renderer->stats().drawCalls);
                sumDraws += renderer->stats().drawCalls;
            }
            CarPhysics* now = Config::MyPlayer.get();
            if (offCourse.empty() && (!now || now->transform().position().y < carStart.y - kOffCourseDrop))
                offCourse = "the car left the course at " + std::to_string(f * kFrame) + " s";
        }
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (!offCourse.empty()) {
            state.SkipWithError(offCourse.c_str());
            break;
        }

        state.PauseTiming();
        const double perFrame = 1e6 / frames;  // seconds in total to microseconds per frame
        state.counters["game_s_per_wall_s"] = kGameSeconds / wall;
        state.counters["frame_us"] = wall * perFrame;
        state.counters["physics_us"] = split.physics * perFrame;
        state.counters["behaviours_us"] = split.behaviours * perFrame;
        state.counters["render_us"] = split.render * perFrame;
        state.counters["other_us"] = (wall - split.physics - split.behaviours - split.render) * perFrame;
        // The drive itself, so a run where the car stood still is seen as such.
        if (CarPhysics* car = Config::MyPlayer.get())
            state.counters["car_travel_m"] = glm::length(car->transform().position() - carStart);
        state.counters["first_frame_ms"] = firstFrameMs;
        state.counters["frame_ms_median"] = percentile(frameMs, 0.5);
        state.counters["tick_p99_over_median"] = percentile(frameMs, 0.99) / std::max(1e-9, percentile(frameMs, 0.5));
        if (offscreen) {
            state.counters["draws_max"] = maxDraws;
            state.counters["draws_mean"] = sumDraws / frames;
            state.counters["quality"] = renderer ? renderer->qualityLevel() : quality;
        }
        state.counters["rss_growth_MB"] = residentMegabytes() - rssBefore;
        state.counters["peak_rss_MB"] = peakResidentMegabytes();
        platform.reset();
        engine.reset();
        state.ResumeTiming();
    }
    Config::restoreDefaults();
    sl::Log::setQuiet(false);
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_WholeGameDriveGT)
    ->ArgNames({"offscreen", "quality"})
    ->Args({0, 1})
    ->Args({1, -1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
