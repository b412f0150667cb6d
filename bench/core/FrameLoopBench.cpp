// Cost of the engine's frame loop itself and of building scenes from content.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/Behaviour.h"

namespace {

// Its update does next to no work, so the time measured is mainly what the engine spends on
// reaching each behaviour.
class Idle : public sl::Behaviour {
public:
    void update() override { ++ticks; }
    int ticks = 0;
};

// The argument is the number of objects, all created before timing starts. The clock advances
// after each frame, so the first one runs at time 0.
void BM_EmptyFrameLoop(benchmark::State& state) {
    sl::EngineOptions options;
    options.contentRoot = STUNTLINE_SOURCE_DIR "/content";
    options.headless = true;
    sl::Engine engine(options);
    for (int i = 0; i < state.range(0); ++i)
        engine.scene().createObject("Idle" + std::to_string(i)).addComponent<Idle>();
    double t = 0;
    for (auto _ : state) {
        engine.frame(0.02f, t);
        t += 0.02;
    }
    // One iteration is one frame, so the rate of iterations is frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A scene of N roots, each with two children and a transform, written to a temp content tree.
std::string writeScene(int roots) {
    namespace fs = std::filesystem;
    // The root count is part of the directory name, which keeps the 300-root and 1000-root scenes
    // from overwriting each other.
    fs::path dir = fs::temp_directory_path() / ("stuntline-bench-" + std::to_string(roots));
    fs::create_directories(dir / "scenes");
    std::ofstream out(dir / "scenes" / "Big.json");
    out << "{\"objects\": [";
    for (int i = 0; i < roots; ++i) {
        if (i) out << ",";
        out << "{\"name\": \"Prop" << i << "\", \"layer\": 9, \"transform\": {\"position\": [" << i
            << ", 0, 3], \"euler\": [0, 45, 0]}, \"children\": [{\"name\": \"A\"}, {\"name\": \"B\"}]}";
    }
    out << "]}";
    // The stream closes on return, so the file is complete before the caller's engine reads it.
    return dir.string();
}

// Writing the file and building the engine stay outside the timing, and each iteration loads the
// same scene again. Logging is silenced for the loop and switched back on for later benchmarks.
// With two children per root, 300 roots describe 900 objects.
void BM_SceneLoad(benchmark::State& state) {
    sl::EngineOptions options;
    options.contentRoot = writeScene(int(state.range(0)));
    options.headless = true;
    sl::Engine engine(options);
    sl::Log::setQuiet(true);
    for (auto _ : state) engine.scenes().loadNow("Big");
    sl::Log::setQuiet(false);
    state.counters["objects"] = double(engine.scene().objectCount());
    state.counters["loads/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SceneLoad)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
