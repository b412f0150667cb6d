// The sample screen drawn offscreen through the renderer: widgets show where and how they
// should (checked by what the pixels mean), and the frames are kept as PNGs for the docs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/device/Device.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/DebugGui.h"
#include "tests/engine/render/TestGraphicsApi.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSprite.h"
#include "engine/ui/UiSystem.h"

namespace sl {
namespace {

struct Rgb {
    int r, g, b;
    int luma() const { return (r * 3 + g * 6 + b) / 10; }
};

// What a game's steering wheel and debug panel draw in onGui.
class SampleGui : public Behaviour {
public:
    std::shared_ptr<UiSprite> wheel;
    void onGui() override {
        DebugGui& gui = engine().system<UiSystem>()->debugGui();
        Vec2 s = gui.screenSize();
        float k = s.y / 480;
        Rect wheelRect{330 * k, s.y - 56 * k, 48 * k, 48 * k};
        gui.setColor({1, 1, 1, 220.0f / 255});
        gui.rotateAroundPivot(30, wheelRect.center());
        gui.texture(wheelRect, wheel ? wheel->texture().get() : nullptr);
        gui.setMatrix(glm::mat3(1.0f));
        gui.setColor({1, 1, 1, 1});
        gui.button({390 * k, s.y - 54 * k, 150 * k, 44 * k}, "Debug GUI button");
    }
};

class UiRenderTest : public ::testing::Test {
protected:
    bool start(int w, int h) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.headless = true;
        engine = std::make_unique<Engine>(o);
        engine->device().setScreen(w, h, 160);
        RendererOptions ro;
        ro.backend = RenderBackend::Offscreen;
        ro.api = test::testGraphicsApi();
        ro.width = w;
        ro.height = h;
        ro.vsync = false;
        renderer = &engine->addSystem(std::make_unique<Renderer>(*engine, ro));
        engine->addSystem(std::make_unique<TweenSystem>(*engine));
        ui = &engine->addSystem(std::make_unique<UiSystem>(*engine));
        return renderer->hasGl();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->frame(0.02f, now);
            now += 0.02;
        }
    }
    Rgb at(const Image& img, Vec2 p) {
        const uint8_t* px = img.at(int(p.x), int(p.y));
        return {px[0], px[1], px[2]};
    }
    // A point inside a widget, as fractions of its screen rectangle.
    Vec2 in(const std::string& path, float fx = 0.5f, float fy = 0.5f) {
        GameObject* go = engine->scene().find(path);
        EXPECT_NE(go, nullptr) << path;
        if (!go) return {0, 0};
        Rect r = go->getComponent<RectTransform>()->screenRect();
        return {r.x + r.width * fx, r.y + r.height * fy};
    }

    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;
    UiSystem* ui = nullptr;
    double now = 0;
};

TEST_F(UiRenderTest, TheSampleScreenShowsEveryWidgetAtThreeScreenSizes) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{800, 480}, Size{1920, 1080}, Size{2960, 1440}}) {
        std::string label = std::to_string(size.w) + "x" + std::to_string(size.h);
        SCOPED_TRACE(label);
        if (!start(size.w, size.h)) GTEST_SKIP() << "no OpenGL context: offscreen driver unavailable";
        ASSERT_TRUE(engine->scenes().loadNow("UiSample")) << ::testing::PrintToString(engine->scenes().lastErrors());
        auto& gui = engine->scene().createObject("DebugPanel").addComponent<SampleGui>();
        std::string error;
        gui.wheel = engine->resources().loadAsset<UiSprite>("ui/IconSteeringWheel", error);
        frames(3);
        Image img;
        ASSERT_TRUE(renderer->readBackBuffer(img));
        img.savePng(std::string(STUNTLINE_BINARY_DIR) + "/ui-sample-" + label + ".png");

        Rgb play = at(img, in("CanvasUI/Options/BtPlay", 0.5f, 0.85f));
        EXPECT_GT(play.r, 200);
        EXPECT_GT(play.r, play.b + 100) << "the play button is orange";
        Rgb garage = at(img, in("CanvasUI/Options/BtGarage", 0.5f, 0.85f));
        EXPECT_LT(garage.r, play.r - 40) << "the disabled button is dimmed";
        // The clock's digits: bright pixels on the dark bar behind them.
        Rect clock = engine->scene().find("CanvasUI/Clock")->getComponent<RectTransform>()->screenRect();
        int bright = 0;
        for (int y = int(clock.y); y < int(clock.yMax()); ++y)
            for (int x = int(clock.x); x < int(clock.xMax()); ++x) bright += at(img, {float(x), float(y)}).luma() > 200;
        EXPECT_GT(bright, int(clock.width * clock.height * 0.04f)) << "the clock text is drawn";
        // Fills: the nitro bar at 65 %, the radial dial missing its top-left quarter.
        Rgb nitroIn = at(img, in("CanvasUI/Gauges/NitroBack/Nitro", 0.3f)), nitroOut = at(img, in("CanvasUI/Gauges/NitroBack/Nitro", 0.9f));
        EXPECT_GT(nitroIn.r, 200);
        EXPECT_LT(nitroOut.r, 60);
        Rgb dialFilled = at(img, in("CanvasUI/Gauges/DialBack/Dial", 0.85f, 0.2f));
        Rgb dialEmpty = at(img, in("CanvasUI/Gauges/DialBack/Dial", 0.15f, 0.8f));
        EXPECT_GT(dialFilled.b, 200);
        EXPECT_LT(dialEmpty.b, 80);
        // The scroll list is clipped to its viewport: below it, the panel's edge, not a button.
        Rgb belowList = at(img, in("CanvasUI/Levels", 0.5f, 0.02f));
        EXPECT_LT(belowList.r, 120);
        // The debug GUI's button (dark face) is drawn over the 3D view.
        float k = float(size.h) / 480;
        Rgb debug = at(img, {395 * k, 14 * k});  // inside its bottom-left corner, off the label
        EXPECT_LT(debug.luma(), 90);
        engine.reset();
    }
}

}  // namespace
}  // namespace sl
