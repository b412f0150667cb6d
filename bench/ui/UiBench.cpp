// Cost of the UI's per-frame work on the sample screen: the layout pass, a pointer hit test,
// and building every widget's triangles (texts included) for drawing.
#include <benchmark/benchmark.h>

#include "engine/device/Device.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/UiSystem.h"

namespace {

struct SampleScreen {
    SampleScreen() {
        sl::EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.headless = true;
        engine = std::make_unique<sl::Engine>(o);
        engine->device().setScreen(1920, 1080, 400);
        ui = &engine->addSystem(std::make_unique<sl::UiSystem>(*engine));
        engine->scenes().loadNow("UiSample");
    }
    std::unique_ptr<sl::Engine> engine;
    sl::UiSystem* ui;
};

void BM_UiLayout(benchmark::State& state) {
    SampleScreen s;
    for (auto _ : state) s.ui->updateLayout();
}
BENCHMARK(BM_UiLayout);

void BM_UiRaycast(benchmark::State& state) {
    SampleScreen s;
    for (auto _ : state) benchmark::DoNotOptimize(s.ui->raycast({900, 500}));
}
BENCHMARK(BM_UiRaycast);

void BM_UiBuildMeshes(benchmark::State& state) {
    SampleScreen s;
    s.ui->updateLayout();
    auto canvases = s.ui->rootCanvases();
    for (auto _ : state) benchmark::DoNotOptimize(sl::CanvasDrawer::build(canvases, {1920, 1080}, s.ui->fonts()));
}
BENCHMARK(BM_UiBuildMeshes);

}  // namespace
