/*
 * start() has to come first: it builds the engine and adds the renderer, and the scene builders,
 * frame() and grab() all work through the two pointers it sets. The builders add objects to the
 * engine's scene, frame() advances the engine on a simulated clock, and grab() reads the back
 * buffer into an Image that px() samples. SL_REQUIRE_GL wraps start() so that a machine without GL
 * skips the test rather than failing it.
 */
#pragma once
// Shared set-up for render tests: an engine with a renderer on the offscreen GL driver (or the
// null backend), small scene builders and pixel reads of the presented frame.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/render/TestGraphicsApi.h"

namespace sl::test {

struct Rgb {
    int r, g, b;
    // Integer weighted mean, truncated: pure red {255, 0, 0} gives 765 / 10 = 76, and white stays
    // at 255.
    int luma() const { return (r * 3 + g * 6 + b) / 10; }
};

class RenderFixture : public ::testing::Test {
protected:
    /// Starts an engine with a renderer of the given backend; false when GL was asked for and
    /// none could be created.
    bool start(RenderBackend backend = RenderBackend::Offscreen, int w = 160, int h = 120, int quality = 1,
               int msaa = 0, const std::string& shaderCacheDir = "") {
        // Set before the renderer exists, because SDL picks its video driver when video starts;
        // the final 1 overrides a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.headless = true;
        engine = std::make_unique<Engine>(o);
        RendererOptions ro;
        ro.backend = backend;
        ro.width = w;
        ro.height = h;
        ro.quality = quality;
        ro.vsync = false;
        ro.msaaSamples = msaa;
        ro.api = testGraphicsApi();
        ro.shaderCacheDir = shaderCacheDir;
        renderer = &engine->addSystem(std::make_unique<Renderer>(*engine, ro));
        return backend == RenderBackend::Null || renderer->hasGl();
    }

    void frame(int n = 1) {
        // `now` is passed before it is advanced and carries on between calls: a first frame(3)
        // runs at 0, 0.02 and 0.04, and the next call starts at 0.06.
        for (int i = 0; i < n; ++i) {
            engine->frame(0.02f, now);
            now += 0.02;
        }
    }

    Image grab() {
        Image img;
        EXPECT_TRUE(renderer->readBackBuffer(img));
        return img;
    }

    static Rgb px(const Image& img, int x, int y) {
        const uint8_t* p = img.at(x, y);
        return {p[0], p[1], p[2]};
    }

    Camera& addCamera(Vec3 pos, Vec3 euler, float fov = 60) {
        GameObject& go = engine->scene().createObject("Camera");
        go.setTag("MainCamera");
        go.transform().setPosition(pos);
        go.transform().setEulerAngles(euler);
        Camera& c = go.addComponent<Camera>();
        c.fieldOfView = fov;
        return c;
    }

    Light& addSun(Vec3 euler = {50, 30, 0}) {
        GameObject& go = engine->scene().createObject("Sun");
        go.transform().setEulerAngles(euler);
        return go.addComponent<Light>();
    }

    MeshRenderer& addMesh(const std::string& name, std::shared_ptr<Mesh> mesh, Vec3 pos, Color color,
                          int layer = 0, ShaderKind shader = ShaderKind::Lit) {
        GameObject& go = engine->scene().createObject(name);
        go.setLayer(layer);
        go.transform().setPosition(pos);
        MeshRenderer& r = go.addComponent<MeshRenderer>();
        r.mesh = std::move(mesh);
        // A new material per call, so recolouring one object leaves the others alone, even where
        // they share a mesh.
        r.setSharedMaterial(std::make_shared<Material>(shader, color));
        return r;
    }

    std::unique_ptr<Engine> engine;
    // Owned by `engine`, and valid for as long as that engine lives.
    Renderer* renderer = nullptr;
    double now = 0;
};

// GTEST_SKIP returns from the enclosing function, so this belongs directly in the test body; in a
// helper it would leave the helper and let the test run on.
#define SL_REQUIRE_GL(...)                                                              \
    if (!start(__VA_ARGS__)) GTEST_SKIP() << "no OpenGL context: offscreen driver unavailable"

}  // namespace sl::test
