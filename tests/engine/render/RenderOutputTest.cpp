// What leaves the renderer: render-texture read-back (the painter's bake), static batching that
// changes the draw calls but not the image, screen overlays, screenshots, and the null backend.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/render/OverlayContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/runtime/SceneLoader.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

// Tests here start an engine, build a small scene, run frames and then judge the picture from
// `grab()` or the counters in `renderer->stats()`. Those that compare several runs call
// `engine.reset()` between them, so each run starts with a new scene and new counters; pictures
// and numbers must be copied out before that call.
class RenderOutput : public RenderFixture {
protected:
    // An orthographic camera over the canvas square [0,1]², rendering into `rt`.
    Camera& canvasCamera(std::shared_ptr<RenderTexture> rt) {
        Camera& cam = addCamera({0.5f, 0.5f, -5}, {0, 0, 0});
        cam.gameObject().setTag("Untagged");
        cam.orthographic = true;
        // Half the height of the view. Around the centre (0.5, 0.5) it spans 0 to 1, so on a
        // square 64-pixel target the canvas point 0.25 lands on pixel 16.
        cam.orthographicSize = 0.5f;
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {0, 1, 0, 1};
        cam.targetTexture = std::move(rt);
        return cam;
    }
};

TEST_F(RenderOutput, TheContextIsOfTheApiAskedFor) {
    SL_REQUIRE_GL();
    const std::string version = renderer->glVersion();
    // An ES context names itself "OpenGL ES" in its version string and a desktop one does not, so
    // both branches notice a context of the wrong kind.
    if (testGraphicsApi() == GraphicsApi::Gles)
        EXPECT_NE(version.find("OpenGL ES 3.0"), std::string::npos) << version;
    else
        EXPECT_EQ(version.find("OpenGL ES"), std::string::npos) << version;
}

// Programs linked in one run load from the cache in the next and draw the same frame; a file
// from another driver or a damaged one is set aside and the program compiled afresh.
TEST_F(RenderOutput, ShaderProgramCacheServesTheNextRunAndRefusesForeignFiles) {
    const fs::path dir = fs::temp_directory_path() / ("stuntline-shadercache-" + std::to_string(getpid()));
    // Files left under the same name would turn the first run's expected misses into hits.
    fs::remove_all(dir);
    // One complete run of the program against the cache directory: start, draw a fixed scene, note
    // the counters, shut down. The scene must stay the same from call to call, since both the
    // number of programs and the pixels are compared between runs. If the engine cannot start, the
    // image is empty and the counters keep their old values.
    auto run = [&](int& hits, int& misses) {
        if (!start(RenderBackend::Offscreen, 160, 120, 1, 0, dir.string())) return Image();
        addCamera({0, 0, -5}, {0, 0, 0});
        addSun();
        addMesh("Box", MeshPrimitives::box(Vec3(1)), {0, 0, 0}, {1, 0, 0, 1});
        frame(2);
        Image img = grab();
        hits = renderer->stats().programCacheHits;
        misses = renderer->stats().programCacheMisses;
        engine.reset();
        return img;
    };
    int hits = 0, misses = 0;
    Image cold = run(hits, misses);
    if (cold.empty()) GTEST_SKIP() << "no OpenGL context";
    EXPECT_EQ(hits, 0);
    // An assertion, because with no programs compiled the later comparisons with `programs` would
    // be 0 against 0 and prove nothing.
    ASSERT_GT(misses, 0);
    // Copied because the next run overwrites `misses` through its reference.
    const int programs = misses;

    Image warm = run(hits, misses);
    EXPECT_EQ(hits, programs);
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(cold.pixels(), warm.pixels());

    // Damage every file: each is refused, removed and written anew.
    for (const auto& f : fs::directory_iterator(dir)) {
        // The temporary stream closes at the end of the statement, so the damaged content is
        // written out before the next run opens the file.
        std::ofstream(f.path(), std::ios::binary | std::ios::trunc) << "SLPB\x01\x02not a program";
    }
    Image mended = run(hits, misses);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(misses, programs);
    EXPECT_EQ(cold.pixels(), mended.pixels());
    // The run before compiled everything again. Only a further run shows that it also replaced the
    // damaged files with ones that load.
    run(hits, misses);
    EXPECT_EQ(hits, programs);
    fs::remove_all(dir);
}

TEST_F(RenderOutput, RenderTextureReadsBackAndFeedsAMaterial) {
    SL_REQUIRE_GL();
    auto rt = std::make_shared<RenderTexture>(64, 64);
    canvasCamera(rt);
    // A red quad on the lower-left quarter of the canvas.
    addMesh("Stamp", MeshPrimitives::box({0.5f, 0.5f, 0.1f}), {0.25f, 0.25f, 0}, {1, 0, 0, 1}, 0, ShaderKind::Unlit);
    // The screen shows a quad textured with the render texture (the car body while painting).
    Camera& screen = addCamera({0, 0, -3}, {0, 0, 0});
    // Limits this camera to layer 5, where the textured quad is. The stamp lies on layer 0 close
    // to the same spot and would otherwise show up directly, without passing through the texture.
    screen.cullingMask = 1 << 5;
    auto& shown = addMesh("Shown", MeshPrimitives::plane({2, 2}), {0, 0, 0}, {1, 1, 1, 1}, 5, ShaderKind::Unlit);
    shown.gameObject().transform().setEulerAngles({-90, 0, 0});  // face the camera
    shown.material().setMainTexture(rt);
    frame();
    EXPECT_TRUE(rt->rendered());

    Texture baked(64, 64, TextureFormat::RGB24);
    ASSERT_TRUE(baked.readPixels(*rt, 0, 0, 64, 64, 0, 0));
    baked.apply();
    // The stamp covers 0 to 0.5 of the canvas, which is pixels 0 to 32. Pixel 16 is its centre,
    // and pixel 48 is well outside it on the green background.
    Color lowerLeft = baked.getPixel(16, 16), upperRight = baked.getPixel(48, 48);
    EXPECT_GT(lowerLeft.r, 0.9f);
    EXPECT_LT(lowerLeft.g, 0.1f);
    EXPECT_GT(upperRight.g, 0.9f) << "background where nothing was stamped";
    // A part of the target copied to an offset.
    Texture part(8, 8, TextureFormat::RGB24);
    // Copies target pixels 12 to 19, all under the stamp; pixel (4, 4) of the copy is (16, 16) of
    // the target.
    ASSERT_TRUE(part.readPixels(*rt, 12, 12, 8, 8, 0, 0));
    EXPECT_GT(part.getPixel(4, 4).r, 0.9f);
    EXPECT_FALSE(part.readPixels(*rt, 0, 0, 8, 8, 9, 0)) << "destination outside the texture";

    Image img = grab();
    // The quad spans -1 to 1, so these points are a quarter and three quarters along the texture,
    // the same places read from `baked`. Projecting them through the camera saves working out
    // screen pixels by hand.
    Vec3 ll = screen.worldToScreenPoint({-0.5f, -0.5f, 0}), ur = screen.worldToScreenPoint({0.5f, 0.5f, 0});
    EXPECT_GT(px(img, int(ll.x), int(ll.y)).r, 200) << "texture orientation kept on the screen";
    EXPECT_GT(px(img, int(ur.x), int(ur.y)).g, 200);
}

// A one-pixel checker of black and white: seen far away, a full mip chain shows its average
// grey; a missing or wrong chain shows black (an incomplete texture), white or noise.
TEST_F(RenderOutput, MipmappedTexturesShowTheirAverageWhenSeenSmall) {
    SL_REQUIRE_GL();
    Image checker(64, 64, 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = checker.at(x, y);
            p[0] = p[1] = p[2] = (x + y) % 2 ? 255 : 0;
        }
    Camera& cam = addCamera({0, 0, -3}, {0, 0, 0});
    cam.clearFlags = CameraClear::SolidColor;
    // Red tells a plane that is missing from one that is grey: grey has red and green nearly
    // equal, the background has them 255 apart.
    cam.backgroundColor = {1, 0, 0, 1};
    struct Case {
        const char* name;
        float distance;  // the 2 m plane's distance from the camera
        int low, high;   // the grey at the centre of the screen
    };
    const Case cases[] = {{"six times smaller", 20.0f, 95, 160}, {"eighteen times smaller", 60.0f, 95, 160}};
    for (const Case& c : cases) {
        // The camera is at z = -3, so a distance of 20 puts the plane at z = 17.
        auto& plane = addMesh("Checker", MeshPrimitives::plane({2, 2}), {0, 0, c.distance - 3}, {1, 1, 1, 1}, 0,
                              ShaderKind::Unlit);
        plane.gameObject().transform().setEulerAngles({-90, 0, 0});
        plane.material().setMainTexture(Texture::fromImage(checker, true));
        frame();
        Image img = grab();
        const Rgb centre = px(img, 80, 60);
        EXPECT_NEAR(centre.r, centre.g, 12) << c.name << ": the checker, not the red background";
        // Black and white in equal parts average 127.5, inside the range of 95 to 160. Plain black
        // at 0 and plain white at 255 both fall outside it.
        EXPECT_GE(centre.g, c.low) << c.name;
        EXPECT_LE(centre.g, c.high) << c.name;
        // Removed before the next case, whose plane is farther away and would be hidden behind
        // this one.
        engine->scene().destroyImmediate(plane.gameObject());
    }
}

TEST_F(RenderOutput, StaticBatchingCutsDrawCallsNotPixels) {
    // Index 0 holds the run without batching and index 1 the run with it.
    Image images[2];
    int drawCalls[2] = {};
    for (int batching = 0; batching < 2; ++batching) {
        SL_REQUIRE_GL();
        renderer->setStaticBatching(batching == 1);
        addCamera({0, 12, -30}, {20, 0, 0});
        addSun();
        auto shared = std::make_shared<Material>(ShaderKind::Lit, Color{0.8f, 0.6f, 0.3f, 1});
        auto box = MeshPrimitives::box(Vec3(1.5f));
        for (int i = 0; i < 60; ++i) {
            auto& r = addMesh("Prop", box, {float(i % 10) * 3 - 13, 0.75f, float(i / 10) * 4}, {});
            // All props share one material object as well as one mesh. The material made by
            // `addMesh` is replaced here, since props with separate materials could not be joined
            // into one draw.
            r.setSharedMaterial(shared);
            r.isStatic = true;
        }
        frame(2);
        images[batching] = grab();
        drawCalls[batching] = renderer->stats().drawCalls;
        engine.reset();
    }
    // Asks for less than a quarter of the calls: if the unbatched run needed 60, the batched one
    // could use 14 at most.
    EXPECT_LT(drawCalls[1] * 4, drawCalls[0]) << drawCalls[1] << " vs " << drawCalls[0];
    double diff = 0;
    for (size_t i = 0; i < images[0].pixels().size(); ++i)
        diff += std::abs(int(images[0].pixels()[i]) - int(images[1].pixels()[i]));
    // The mean may differ by less than one colour level per byte, which leaves room for rounding
    // in the merged vertices but not for a prop that is lost or misplaced.
    EXPECT_LT(diff / double(images[0].pixels().size()), 1.0) << "batched and unbatched look the same";
}

// Casters and non-casters of one material share a batch, casters' triangles first: the shadow
// pass draws only that range, so the shadows are those of the unbatched renderers.
TEST_F(RenderOutput, StaticCastersShareABatchWithTheRestAndOnlyTheyCast) {
    struct Case {
        const char* name;
        int castEvery;  // every n-th prop casts; 0: none
    };
    for (const Case& c : {Case{"all cast", 1}, Case{"every other casts", 2}, Case{"none casts", 0}}) {
        SCOPED_TRACE(c.name);
        Image images[2];
        int drawCalls[2] = {};
        for (int batching = 0; batching < 2; ++batching) {
            SL_REQUIRE_GL();
            renderer->setStaticBatching(batching == 1);
            // All in one ground cell (x and z from 0 to 256 m).
            Camera& cam = addCamera({20, 12, -30}, {20, 0, 0});
            cam.clearFlags = CameraClear::SolidColor;
            addSun({50, 30, 0}).shadows = true;
            auto& ground = addMesh("Ground", MeshPrimitives::box({40, 0.2f, 30}), {20, -0.1f, 15}, {1, 1, 1, 1});
            ground.isStatic = true;
            // With the ground casting nothing, the props alone decide whether there is a shadow
            // draw, and the case without casters comes to exactly two draws.
            ground.castShadows = false;
            auto shared = std::make_shared<Material>(ShaderKind::Lit, Color{0.8f, 0.6f, 0.3f, 1});
            auto box = MeshPrimitives::box(Vec3(1.5f));
            for (int i = 0; i < 20; ++i) {
                // Positions run from 10 to 30 in x and from 2 to 20 in z. A prop across the border
                // of the ground cell could land in another batch and upset the exact draw count
                // below.
                auto& r = addMesh("Prop", box, {float(i % 5) * 5 + 10, 0.75f, float(i / 5) * 6 + 2}, {});
                r.setSharedMaterial(shared);
                r.isStatic = true;
                // `castEvery` is tested first, so a zero never reaches the modulo. With 2, props
                // 0, 2 and so on up to 18 cast, ten of the twenty.
                r.castShadows = c.castEvery > 0 && i % c.castEvery == 0;
            }
            frame(2);
            images[batching] = grab();
            drawCalls[batching] = renderer->stats().drawCalls;
            engine.reset();
        }
        // Batched: the ground, the props, and one shadow draw when anything casts.
        EXPECT_EQ(drawCalls[1], 2 + (c.castEvery > 0 ? 1 : 0));
        // Counts colour bytes, not pixels, that are more than 6 levels apart. The limit of 30 is
        // used up by ten pixels that differ in all three channels, enough for a few shadow edges.
        int differing = 0;
        for (size_t i = 0; i < images[0].pixels().size(); ++i)
            differing += std::abs(int(images[0].pixels()[i]) - int(images[1].pixels()[i])) > 6 ? 1 : 0;
        EXPECT_LE(differing, 30) << "batched and unbatched shadows fall alike";
    }
}

TEST_F(RenderOutput, BatchesFollowEditsToStaticRenderers) {
    SL_REQUIRE_GL();
    Camera& cam = addCamera({0, 0, -10}, {0, 0, 0});
    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    auto& r = addMesh("Wall", MeshPrimitives::box(Vec3(2)), {0, 0, 0}, {0, 0, 1, 1}, 0, ShaderKind::Unlit);
    r.isStatic = true;
    // This frame draws the wall as a static object first, so the edits below have to change a
    // batch that already exists.
    frame();
    EXPECT_GT(px(grab(), 80, 60).b, 200);
    r.material().color = {1, 0, 0, 1};  // an instance: the batch must be rebuilt
    frame();
    EXPECT_GT(px(grab(), 80, 60).r, 200);
    r.gameObject().setActive(false);
    frame();
    EXPECT_LT(px(grab(), 80, 60).r, 20) << "a deactivated static object leaves its batch";
}

TEST_F(RenderOutput, OverlayImagesAndPassesDrawInOrderWithClipping) {
    SL_REQUIRE_GL();
    Camera& cam = addCamera({0, 0, -10}, {0, 0, 0});
    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    GameObject& go = engine->scene().createObject("Button");
    auto& img = go.addComponent<ScreenOverlayImage>();
    img.color = {1, 0, 0, 1};
    img.setRect({10, 10, 40, 20});
    int calls = 0;
    // Registered first but with order 1, while the pass added next has order 0. The picture is
    // right only if the order number decides and not the sequence of the calls.
    renderer->addOverlay([&](OverlayContext& ctx) {
        ++calls;
        ctx.setClipRect({100, 0, 30, 120});
        ctx.drawQuad({90, 50, 60, 20}, nullptr, {0, 0, 1, 1});  // clipped to x 100..130
    }, 1);
    int early = renderer->addOverlay([](OverlayContext& ctx) {
        ctx.drawQuad({0, 0, 160, 120}, nullptr, {0, 1, 0, 0.5f});  // under the later pass
    }, 0);
    frame();
    Image shot = grab();
    EXPECT_EQ(calls, 1);
    // The image covers x 10 to 50 and y 10 to 30, so the first probe is its centre and the second
    // lies ten pixels beyond its right edge.
    Rgb inside = px(shot, 30, 20), outside = px(shot, 60, 20);
    // The bound is only 100 because the half-transparent green may lie over the image, which would
    // bring red from 255 down to about 128.
    EXPECT_GT(inside.r, 100) << "image drawn in its rect (origin bottom-left)";
    EXPECT_LT(outside.r, 20);
    EXPECT_GT(px(shot, 110, 60).b, 200) << "inside the clip";
    // x = 95 is inside the quad, which starts at 90, but left of the clip at 100, so only clipping
    // can keep blue away from it.
    EXPECT_LT(px(shot, 95, 60).b, 20) << "outside the clip";
    // Green at an alpha of 0.5 over the black background gives 255 * 0.5 = 127.5.
    EXPECT_NEAR(px(shot, 95, 60).g, 128, 3) << "half-transparent green underneath";
    renderer->removeOverlay(early);
    img.gameObject().setActive(false);
    frame();
    EXPECT_LT(px(grab(), 30, 20).r, 20) << "inactive images are not drawn";
}

TEST_F(RenderOutput, ScreenshotIsAPngOfTheLastFrame) {
    SL_REQUIRE_GL(RenderBackend::Offscreen, 96, 64);
    Camera& cam = addCamera({0, 0, -10}, {0, 0, 0});
    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    auto dir = std::filesystem::temp_directory_path() / ("sl-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "screenshot0.png").string();
    // Capturing must fail before the first frame, when there is no picture to write.
    EXPECT_FALSE(renderer->captureToPng(path)) << "nothing rendered yet";
    frame();
    ASSERT_TRUE(renderer->captureToPng(path));
    std::string error;
    Image shot = Image::load(path, error);
    // An assertion, so that a failed load ends the test here and the pixel read below never
    // touches an empty image.
    ASSERT_EQ(shot.width(), 96) << error;
    EXPECT_EQ(shot.height(), 64);
    // The blue of the background is 0.6 * 255 = 153, with two levels allowed for rounding.
    EXPECT_NEAR(shot.at(5, 5)[2], 153, 2);
    std::filesystem::remove_all(dir);
}

TEST_F(RenderOutput, ResizeChangesTheFrameSize) {
    SL_REQUIRE_GL(RenderBackend::Offscreen, 96, 64);
    addCamera({0, 0, -10}, {0, 0, 0});
    frame();
    renderer->resize(120, 80);
    // The new size is checked on a frame drawn after the resize, both in what the renderer reports
    // and in the picture read back.
    frame();
    EXPECT_EQ(renderer->width(), 120);
    EXPECT_EQ(grab().width(), 120);
    EXPECT_FALSE(renderer->setFullscreen(true)) << "no fullscreen offscreen";
}

TEST_F(RenderOutput, NullBackendRunsTheDemoSceneWithoutGl) {
    ASSERT_TRUE(start(RenderBackend::Null, 800, 480));
    EXPECT_FALSE(renderer->hasGl());
    ASSERT_TRUE(engine->scenes().loadNow("RenderDemo"));
    GameObject& fx = engine->scene().createObject("Smoke");
    auto& ps = fx.addComponent<ParticleSystem>();
    int overlayCalls = 0;
    // The callback has to run even though nothing can be drawn: `drawing()` tells it so, and
    // `drawQuad` must still accept the call. Code that uses overlays therefore needs no special
    // path for this backend.
    renderer->addOverlay([&](OverlayContext& ctx) {
        ++overlayCalls;
        EXPECT_FALSE(ctx.drawing());
        ctx.drawQuad({0, 0, 10, 10}, nullptr, {1, 1, 1, 1});
    });
    // Ten frames give the smoke time to emit particles and should call the overlay ten times, once
    // per frame.
    frame(10);
    EXPECT_GT(renderer->lists().meshRenderers.size(), 20u);
    EXPECT_EQ(renderer->lists().cameras.size(), 1u);
    EXPECT_NE(Camera::main(*engine), nullptr);
    EXPECT_GT(ps.particleCount(), 0) << "effects still simulate";
    EXPECT_EQ(overlayCalls, 10) << "overlay users still run";
    // Scene lists and particles are kept up to date as usual, but no draw may be counted and there
    // is no picture to read back.
    EXPECT_EQ(renderer->stats().drawCalls, 0);
    EXPECT_EQ(renderer->stats().triangles, 0);
    Image img;
    EXPECT_FALSE(renderer->readBackBuffer(img));
}

TEST_F(RenderOutput, DemoSceneRendersOffscreenWithMultisampling) {
    SL_REQUIRE_GL(RenderBackend::Offscreen, 800, 480, 1, 4);
    ASSERT_TRUE(engine->scenes().loadNow("RenderDemo"));
    frame(2);
    const RenderStats& s = renderer->stats();
    EXPECT_GT(s.triangles, 1000);
    EXPECT_LT(s.drawCalls, 60) << "static props are batched";
    Image img = grab();
    // Rows count from the bottom, so y = 470 of 480 is close to the upper edge.
    Rgb top = px(img, 400, 470);
    EXPECT_GT(top.b, top.r) << "sky at the top";
    // Regenerates the documentation screenshot when asked.
    if (const char* out = std::getenv("STUNTLINE_RENDER_DEMO_PNG")) {
        EXPECT_TRUE(renderer->captureToPng(out));
    }
}

}  // namespace
}  // namespace sl::test
