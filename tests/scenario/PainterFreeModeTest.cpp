// The painter in free mode on the real content: switched on at the car the character stands
// at, taps aimed at that car's paint surfaces through the scene's own camera, the bake to the
// car's paint file, and the next launch showing that paint on the car.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Platform.h"
#include "engine/audio/AudioListener.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Config.h"
#include "game/core/Splash.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/CarPaintFile.h"
#include "game/garage/TexturePainter.h"

namespace {

namespace fs = std::filesystem;
// The step is fixed, so a run takes the same number of frames on any machine: 50 to the second.
constexpr float kFrame = 0.02f;

// Runs the engine inside the test process, headless. What one launch hands to the next lies in
// dataDir_, which outlives start(), so calling start() again acts as a restart of the game.
class PainterFreeModeTest : public ::testing::Test {
protected:
    PainterFreeModeTest() {
        std::string pattern = (fs::temp_directory_path() / "stuntline-paint-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so after the call pattern holds the path of the
        // new directory. On failure dataDir_ stays empty.
        dataDir_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~PainterFreeModeTest() override {
        // The engine goes before its directory, since its preferences database is opened in there.
        stop();
        // With an error code remove_all reports a failure instead of throwing, which in a
        // destructor would end the process.
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    void stop() {
        // The platform was created on a reference to the engine, so it is destroyed first. The
        // settings reset below are static and outlive both; left alone, they would carry over into
        // the next launch or test.
        platform_.reset();
        engine_.reset();
        Config::restoreDefaults();
        Splash::ShowAdUnit = nullptr;
        sl::AudioListener::setPaused(false);
    }

    /// A launch into free mode with the character at car `carId`'s door.
    void start(int carId) {
        stop();
        sl::EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.dataDir = dataDir_;
        o.headless = true;
        engine_ = std::make_unique<sl::Engine>(o);
        // The preferences are opened and set before the scene loads, so the chosen car is already
        // in place when FreeMode starts.
        engine_->setPrefs(sl::Prefs::open(engine_->device().dataPath("prefs.db")));
        engine_->prefs().set("car-id", sl::Prefs::Value(carId));
        // Today's daily bonus already taken: its pop-up would cover the car.
        engine_->prefs().set("lastdailybonus", sl::Prefs::Value(1 << 30));
        std::string error;
        app::PlatformSetup setup;
        setup.headless = true;
        platform_ = app::Platform::create(*engine_, setup, error);
        // A failed assertion here leaves start() but not its caller, which is why the test checks
        // HasFatalFailure() after each start.
        ASSERT_TRUE(platform_) << error;
        // Hands over the queued touches, all as finger 0, and empties the queue so that each is
        // fed once.
        engine_->pollInput = [this](float) {
            for (auto& [phase, at] : touches_) engine_->input().feedTouch(0, phase, at);
            touches_.clear();
        };
        ASSERT_TRUE(engine_->scenes().loadNow("FreeMode"));
        run(4);  // the camera settles behind the character
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame count instead of cutting off: run(4) gives 200
        // frames and run(kFrame) exactly one. clock_ isn't reset by start(), so time keeps rising
        // across launches.
        for (int i = 0, n = int(seconds / kFrame + 0.5); i < n; ++i) {
            clock_ += kFrame;
            engine_->frame(kFrame, clock_);
        }
    }
    CarInfoSmash* car(int id) {
        for (CarInfoSmash* c : engine_->scene().findObjectsOfType<CarInfoSmash>(true))
            if (c->ID == id) return c;
        return nullptr;
    }
    // Press and release are queued for separate frames, so a tap moves the scene on by two frames,
    // or 0.04 s.
    void tap(sl::Vec2 at) {
        touches_.push_back({sl::TouchPhase::Began, at});
        run(kFrame);
        touches_.push_back({sl::TouchPhase::Ended, at});
        run(kFrame);
    }

    /// Screen points whose paint ray meets one of `owner`'s paint surfaces, with the uv there.
    struct Aim {
        sl::Vec2 screen;
        sl::Vec2 uv;
    };
    // Probes a grid of 40 by 24 points, 20 pixels apart, and returns the hits row by row from the
    // lowest y. A point whose ray meets something other than the owner's mesh is dropped, not
    // traced further.
    std::vector<Aim> aimsAt(const sl::Camera& cam, const sl::Transform& owner) {
        auto* physics = engine_->system<sl::PhysicsWorld>();
        auto* ui = engine_->system<sl::UiSystem>();
        // Brings the colliders to where the transforms stand now, as the rays are cast between
        // frames.
        physics->syncTransforms();
        std::vector<Aim> out;
        for (int y = 10; y < 480; y += 20)
            for (int x = 10; x < 800; x += 20) {
                sl::Ray ray = cam.screenPointToRay({float(x), float(y)});
                sl::RaycastHit hit;
                if (!physics->raycast(ray.origin, ray.direction, 200, 1u << 10, sl::QueryTriggers::Ignore, hit))
                    continue;
                if (!hit.collider || !dynamic_cast<sl::MeshCollider*>(hit.collider)) continue;
                if (!hit.collider->transform().isChildOf(owner)) continue;
                if (ui && ui->raycast({float(x), float(y)})) continue;  // the screen's buttons
                out.push_back({{float(x), float(y)}, hit.textureCoord});
            }
        return out;
    }

    std::string dataDir_;
    std::unique_ptr<sl::Engine> engine_;
    std::unique_ptr<app::Platform> platform_;
    std::vector<std::pair<sl::TouchPhase, sl::Vec2>> touches_;
    double clock_ = 0;
};

TEST_F(PainterFreeModeTest, RepaintTapsOnAParkedCarReachItsPaintFileAndShowAfterARestart) {
    start(2);
    ASSERT_FALSE(HasFatalFailure());
    CarInfoSmash* two = car(2);
    ASSERT_NE(two, nullptr);
    ASSERT_TRUE(two->BodyTexture);
    sl::GameObject* go = engine_->scene().findByPath("TexturePainter");
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->activeSelf()) << "off until the paint menu begins painting";
    auto* painter = go->getComponent<TexturePainter>();
    ASSERT_NE(painter, nullptr);
    ASSERT_NE(painter->sceneCamera.get(), nullptr);

    // What the paint menu does when painting begins.
    go->setActive(true);
    // Init() comes before canvasTexture is used below.
    painter->Init();
    // The base takes the car's present texture before the car is given the canvas. In the reverse
    // order the base would receive the canvas itself instead of the car's paint.
    painter->baseMaterial->setMainTexture(two->BodyTexture->mainTexture());
    two->BodyTexture->setMainTexture(painter->canvasTexture);
    painter->SetBrushMode(Painter_BrushMode::REPAINT);
    painter->SetBrushColor({0.05f, 0.8f, 0.2f, 1});

    // Aimed from the camera's pose of this frame, which the next frame's touch is seen through.
    std::vector<Aim> picks;
    for (int k = 0; k < 3; ++k) {
        // Aims are worked out afresh for each tap, because the frames run by the last one may have
        // moved the camera.
        std::vector<Aim> aims = aimsAt(*painter->sceneCamera, two->transform());
        ASSERT_GE(aims.size(), 3u) << "car 2 shows in the free-mode camera";
        // Spreads the three picks over the list: 90 aims give indices 0, 30 and 60. At least three
        // aims are needed for the indices to differ.
        picks.push_back(aims[aims.size() * size_t(k) / 3]);
        tap(picks.back().screen);
        // Press and release together must leave one brush, not one for each frame.
        ASSERT_EQ(painter->allBrushes.size(), size_t(k) + 1);
        sl::Vec3 at = painter->allBrushes.back().tBrush->localPosition();
        // Brush positions are measured from the middle of the canvas, so uv (0.75, 0.25) belongs
        // at (0.25, -0.25).
        EXPECT_NEAR(at.x, picks.back().uv.x - 0.5f, 1e-3f);
        EXPECT_NEAR(at.y, picks.back().uv.y - 0.5f, 1e-3f);
    }
    EXPECT_EQ(painter->allBrushes.size(), 3u);
    EXPECT_TRUE(painter->HaveToSave);
    const std::string file = CarPaintFile::Path(*engine_, 2);
    painter->SaveTextureOnHDD(file);
    ASSERT_TRUE(fs::exists(file));

    // Starting again destroys the engine together with the painter and its canvas, so the paint
    // checked below has to come from disk.
    start(2);  // the next launch
    ASSERT_FALSE(HasFatalFailure());
    two = car(2);
    ASSERT_NE(two, nullptr);
    auto paint = two->BodyTexture->mainTexture();
    ASSERT_NE(paint, nullptr);
    ASSERT_EQ(paint->width(), 512) << "car 2 wears its paint file";
    for (const Aim& a : picks) {
        // Turns the uv noted at each tap into a pixel of the 512-wide texture: 0.75 becomes 384.
        // All taps used one colour, so overlapping brushes don't disturb the check.
        sl::Color c = paint->getPixel(int(a.uv.x * 512), int(a.uv.y * 512));
        // The tolerance of 0.06 is about 15 levels of 255.
        EXPECT_NEAR(c.r, 0.05f, 0.06f);
        EXPECT_NEAR(c.g, 0.8f, 0.06f);
        EXPECT_NEAR(c.b, 0.2f, 0.06f);
    }
}

}  // namespace
