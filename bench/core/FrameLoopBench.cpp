// Cost of the engine's frame loop itself and of building scenes from content.
#include <benchmark/benchmark.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"

namespace {

class Idle : public sl::Behaviour {
public:
    void update() override { ++ticks; }
    int ticks = 0;
};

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
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
