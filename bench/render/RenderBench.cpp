// Offscreen frame cost of a 300-object level at 800×480 (llvmpipe on CI), with and without
// static batching: the two rows print side by side with their draw calls and triangles.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

using namespace sl;

// Fills the scene with a camera, a light, a ground plane and `objects` props, marking the ground
// and the props static so that batching can apply to them. The props come on top of the other
// three, so 300 gives 303 objects.
void buildLevel(Engine& engine, int objects) {
    Scene& scene = engine.scene();
    GameObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 18, -70});
    cam.transform().setEulerAngles({14, 0, 0});
    cam.addComponent<Camera>().farClip = 900;
    GameObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({45, -30, 0});
    sun.addComponent<Light>();
    auto lit = std::make_shared<Material>(ShaderKind::Lit);
    Color palette[] = {{0.85f, 0.25f, 0.2f, 1}, {0.95f, 0.7f, 0.2f, 1}, {0.3f, 0.55f, 0.85f, 1},
                       {0.75f, 0.6f, 0.4f, 1}, {0.4f, 0.7f, 0.35f, 1}};
    std::vector<std::shared_ptr<Material>> mats;
    for (Color c : palette) mats.push_back(std::make_shared<Material>(ShaderKind::Lit, c));
    std::shared_ptr<Mesh> meshes[] = {MeshPrimitives::box({2, 2, 2}), MeshPrimitives::ramp({4, 1.5f, 6}),
                                      MeshPrimitives::cylinder(0.6f, 1.5f, 12),
                                      MeshPrimitives::quarterPipe(3, 4, 10)};
    GameObject& ground = scene.createObject("Ground");
    auto& g = ground.addComponent<MeshRenderer>();
    g.mesh = MeshPrimitives::plane({400, 400});
    g.setSharedMaterial(std::make_shared<Material>(ShaderKind::Lit, Color{0.45f, 0.65f, 0.35f, 1}));
    g.isStatic = true;
    // A fixed seed gives both rows the same layout, so their numbers can be compared. Braced lists
    // evaluate left to right, so x is drawn before z, and the yaw after both; reordering these
    // draws changes the level.
    Random::seed(11);
    for (int i = 0; i < objects; ++i) {
        GameObject& go = scene.createObject("Prop");
        go.transform().setPosition({Random::range(-90.0f, 90.0f), 0.8f, Random::range(-40.0f, 160.0f)});
        go.transform().setEulerAngles({0, Random::range(0.0f, 360.0f), 0});
        auto& r = go.addComponent<MeshRenderer>();
        r.mesh = meshes[i % 4];
        // Four meshes and five materials share no common factor, so a pair repeats only after 20
        // props: prop 7 gets mesh 3 and material 2, and 300 props hold each pair 15 times.
        r.setSharedMaterial(mats[size_t(i) % mats.size()]);
        r.isStatic = true;
    }
}

void BM_Render300Objects(benchmark::State& state) {
    // Must come before the engine and renderer exist, because SDL reads the variable when its
    // video part starts; the 1 overwrites a value already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EngineOptions options;
    options.contentRoot = STUNTLINE_SOURCE_DIR "/content";
    options.headless = true;
    Engine engine(options);
    RendererOptions ro;
    ro.backend = RenderBackend::Offscreen;
    ro.width = 800;
    ro.height = 480;
    ro.vsync = false;
    Renderer& renderer = engine.addSystem(std::make_unique<Renderer>(engine, ro));
    if (!renderer.hasGl()) {
        state.SkipWithError("no OpenGL context (offscreen driver unavailable)");
        return;
    }
    // Chosen before the first frame, because that frame builds the batches.
    renderer.setStaticBatching(state.range(0) != 0);
    buildLevel(engine, 300);
    double t = 0;
    engine.frame(0.02f, t);  // first frame builds batches and uploads meshes
    double ms = 0;
    for (auto _ : state) {
        t += 0.02;
        engine.frame(0.02f, t);
        ms += renderer.stats().frameMs;
    }
    // Draw calls and triangles are those of the last frame alone, while render_ms averages frameMs
    // over the timed frames. The warm-up frame is left out of that sum, and the max avoids
    // dividing by zero.
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
    state.counters["render_ms"] = ms / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_Render300Objects)->ArgName("batching")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
