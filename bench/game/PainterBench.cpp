// The texture painter's bake: the canvas (512 × 512, the game's own painter prefab) with N
// unbaked brush stamps read back into the new base, and the same with the paint file written
// (JPEG quality 75, atomic write). Row "gpu" draws the canvas on the offscreen GL driver
// (llvmpipe on CI), row "cpu" on the CPU as headless runs do. Counters: bytes of the file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/garage/TexturePainter.h"

namespace {

namespace fs = std::filesystem;

// The engine owns the scene, so painter and camera are borrowed pointers that dangle once engine
// is reset. Call start() first and go on only if it returned true; a rig whose start() failed can
// still be destroyed.
struct PainterRig {
    std::unique_ptr<sl::Engine> engine;
    TexturePainter* painter = nullptr;
    sl::Camera* camera = nullptr;
    std::string dir;
    double clock = 0;

    bool start(bool gl) {
        dir = (fs::temp_directory_path() / ("stuntline-paintbench-" + std::to_string(getpid()))).string();
        fs::create_directories(dir);
        sl::EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.dataDir = dir;
        // Headless in both rows: the gpu row gets its renderer from the block below, the cpu row
        // has none.
        o.headless = true;
        engine = std::make_unique<sl::Engine>(o);
        sl::Renderer::registerLoaders(engine->resources());
        engine->addSystem(std::make_unique<sl::PhysicsWorld>(*engine));
        if (gl) {
            // SDL reads this variable when its video starts, so it has to be set before the
            // renderer is built.
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            sl::RendererOptions ro;
            ro.backend = sl::RenderBackend::Offscreen;
            ro.width = 160;
            ro.height = 120;
            ro.vsync = false;
            if (!engine->addSystem(std::make_unique<sl::Renderer>(*engine, ro)).hasGl()) return false;
        }
        sl::Scene& scene = engine->scene();
        sl::GameObject& cam = scene.createObject("Camera");
        cam.transform().setPosition({0, 0, -3});
        camera = &cam.addComponent<sl::Camera>();
        // A 2 × 2 body panel that maps the whole texture square.
        sl::GameObject& body = scene.createObject("Body");
        body.setLayer(10);
        auto shape = std::make_shared<sl::MeshShape>();
        shape->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        shape->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Both triangles are wound so that their normals, taken as (b - a) × (c - a), point to -z,
        // towards the camera at z = -3.
        shape->indices = {0, 2, 1, 0, 3, 2};
        body.addComponent<sl::MeshCollider>().setMesh(shape);
        auto prefab = engine->resources().load("painter/TexturePainter");
        if (!prefab) return false;
        painter = sl::instantiate(scene, *prefab, sl::Vec3(0, -100, 0), sl::Quat(1, 0, 0, 0))
                      .getComponent<TexturePainter>();
        painter->sceneCamera = camera;
        painter->Init();
        painter->SetBrushSize(0.35f);
        painter->SetBrushMode(Painter_BrushMode::PAINT);
        frame();
        return true;
    }
    // Step and total time advance together by 0.02 s, so the six idle frames in paint() let 0.12 s
    // of game time pass.
    void frame() {
        clock += 0.02;
        engine->frame(0.02f, clock);
    }
    /// One held stroke of `n` stamps on a spiral over the body.
    void paint(int n) {
        sl::Input& in = engine->input();
        for (int i = 0; i < 6; ++i) frame();  // the saving window of the last bake is over
        for (int i = 0; i < n; ++i) {
            // The angle grows 0.37 rad a stamp, about 17 stamps a turn. The radius climbs from 0
            // to 0.89 and restarts at the centre every 97 stamps (stamp 100 has r = 0.9 * 3 / 97,
            // about 0.03), so each point stays on the panel, which reaches to 1.
            float a = float(i) * 0.37f, r = 0.9f * float(i % 97) / 97.0f;
            sl::Vec3 p = camera->worldToScreenPoint({r * std::cos(a), r * std::sin(a), 0});
            // The hook outlives this loop pass, so i and p are captured by value. The first stamp
            // puts the finger down and the later ones move it, which keeps the stroke unbroken.
            engine->pollInput = [&in, i, p](float) {
                in.feedTouch(0, i == 0 ? sl::TouchPhase::Began : sl::TouchPhase::Moved, sl::Vec2(p.x, p.y));
            };
            frame();
        }
        // With n = 0 the loop above is skipped and this release is the only touch fed.
        engine->pollInput = [&in](float) { in.feedTouch(0, sl::TouchPhase::Ended, std::nullopt); };
        frame();
        // Without this, the idle frames of the next paint() would feed the release again.
        engine->pollInput = nullptr;
    }
    // The engine goes first because its data directory is the one being deleted. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    ~PainterRig() {
        engine.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Only the bake is timed; the n + 7 frames that paint the stroke run while the clock is paused.
void BM_PainterBake(benchmark::State& state, bool gl, bool toDisk) {
    sl::Log::setQuiet(true);
    PainterRig rig;
    if (!rig.start(gl)) {
        state.SkipWithError("no canvas (GL or content missing)");
        return;
    }
    const int stamps = int(state.range(0));
    const std::string file = (fs::path(rig.dir) / "car0.jpg").string();
    for (auto _ : state) {
        state.PauseTiming();
        rig.paint(stamps);
        // Guards the measurement in both directions: a stamp that missed the panel gives too few,
        // and stamps left from the previous bake too many, such as 200 instead of 100 in the
        // second pass.
        if (int(rig.painter->allBrushes.size()) != stamps) {
            state.SkipWithError("stamps missing");
            break;
        }
        state.ResumeTiming();
        if (toDisk)
            rig.painter->SaveTextureOnHDD(file);
        else
            rig.painter->SaveTexture(false);
    }
    // Each pass writes the same path, so this is the size after the last one. It must be read
    // before rig is destroyed, which deletes the directory.
    if (toDisk && fs::exists(file)) state.counters["file_bytes"] = double(fs::file_size(file));
}

BENCHMARK_CAPTURE(BM_PainterBake, cpu, false, false)->Arg(1)->Arg(100)->Arg(999)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PainterBake, gpu, true, false)->Arg(1)->Arg(100)->Arg(999)->Iterations(5)->Unit(benchmark::kMillisecond);
// Arg(0) bakes with no new stamps, giving the cost of the save by itself to set against the
// 100-stamp row.
BENCHMARK_CAPTURE(BM_PainterBake, cpu_to_disk, false, true)->Arg(0)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PainterBake, gpu_to_disk, true, true)->Arg(0)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
