// Free mode driven in-process on the real content, set up as the runner sets it up: the
// parked cars and their availability markers, the character at car 2, the get-in key, the countdown
// pieces arriving at 2.8, 3.8, 4.8 and 5.8 s after it, and driving the picked car away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Platform.h"
#include "engine/audio/AudioListener.h"
#include "engine/device/Device.h"
#include "engine/input/ScriptTimeline.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/Config.h"
#include "game/core/Splash.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/TestGetInCar.h"
#include "game/vehicle/CarPhysics.h"

namespace {

namespace fs = std::filesystem;
// The fixed step makes a run repeatable: 50 frames for each second of the script.
constexpr float kFrame = 0.02f;

// Each test calls start() once with its script and then steps the engine with runUntil(), looking
// at live objects between the steps. Config and the audio pause flag are static and outlive a
// test, so the fixture resets them around each one.
class FreeModeTest : public ::testing::Test {
protected:
    FreeModeTest() {
        // mkdtemp writes the unique name over the X's in place, so it needs this writable string
        // and not a temporary.
        std::string pattern = (fs::temp_directory_path() / "stuntline-free-XXXXXX").string();
        dataDir_ = mkdtemp(pattern.data()) ? pattern : std::string();
        Config::restoreDefaults();
        Splash::ShowAdUnit = nullptr;
    }
    ~FreeModeTest() override {
        // The platform was created on the engine, so it goes first. Both go explicitly here, ahead
        // of the resets below, because the members would otherwise be destroyed only after this
        // body, with Config already back at its defaults.
        platform_.reset();
        engine_.reset();
        Config::restoreDefaults();
        sl::AudioListener::setPaused(false);
        // The error_code overload reports a failed removal without throwing, which would end the
        // process from inside a destructor.
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }

    // Takes the events as the text of a JSON array. The scene is loaded last, once preferences,
    // script, platform and input hook are in place. A failed ASSERT here returns only from this
    // method, so callers must test HasFatalFailure() before they go on.
    void start(const std::string& events, int carId = 0) {
        sl::EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.dataDir = dataDir_;
        o.headless = true;
        engine_ = std::make_unique<sl::Engine>(o);
        engine_->setPrefs(sl::Prefs::open(engine_->device().dataPath("prefs.db")));
        // Must be stored before the scene loads.
        engine_->prefs().set("car-id", sl::Prefs::Value(carId));  // where the character starts
        std::string error;
        script_ = sl::ScriptTimeline::parse("{\"events\": " + events + "}", "free script", error);
        ASSERT_TRUE(script_) << error;
        app::PlatformSetup setup;
        setup.headless = true;
        platform_ = app::Platform::create(*engine_, setup, error);
        ASSERT_TRUE(platform_) << error;
        // Runs with the engine's frames: platform events first, then the script's entries due by
        // the unscaled time, so a changed time scale does not shift them. Clicks are routed to the
        // platform by object path.
        engine_->pollInput = [this](float) {
            platform_->pollEvents();
            script_->apply(engine_->time().unscaledTime(), engine_->input(),
                           [this](const std::string& path) { platform_->click(path); });
        };
        ASSERT_TRUE(engine_->scenes().loadNow("FreeMode"));
    }
    // The argument is a moment on the test's clock, not a duration, so calls must go forward; one
    // for a moment already passed does nothing. Whole frames are run, so the stop can lie up to a
    // frame after t.
    void runUntil(double t) {
        while (clock_ + 1e-9 < t) {
            // Multiplying the frame count avoids the rounding error that adding kFrame again and
            // again would build up.
            clock_ = double(++frames_) * kFrame;
            engine_->frame(kFrame, clock_);
        }
    }
    // The search includes inactive objects, since the parked cars that were not picked are
    // switched off and still looked up. An unknown ID gives null, which the neighbour check relies
    // on after car 10.
    CarInfoSmash* car(int id) {
        for (CarInfoSmash* c : engine_->scene().findObjectsOfType<CarInfoSmash>(true))
            if (c->ID == id) return c;
        return nullptr;
    }
    // A path that finds nothing reads as inactive, so a false result alone does not show that the
    // object exists.
    bool active(const std::string& path) {
        sl::GameObject* go = engine_->scene().findByPath(path);
        return go && go->activeSelf();
    }

    std::string dataDir_;
    std::unique_ptr<sl::Engine> engine_;
    std::unique_ptr<app::Platform> platform_;
    std::optional<sl::ScriptTimeline> script_;
    int64_t frames_ = 0;
    double clock_ = 0;
};

TEST_F(FreeModeTest, ElevenParkedCarsShowWhichAreAvailable) {
    start("[]");
    ASSERT_FALSE(HasFatalFailure());
    runUntil(0.2);
    for (int id = 0; id <= 10; ++id) {
        CarInfoSmash* c = car(id);
        ASSERT_NE(c, nullptr) << "car " << id;
        ASSERT_TRUE(c->goIsAvalable);
        // A fresh installation: the free cars only (no runs, no days, no coins spent).
        bool free = c->PriceToUnlock == 0 && c->TimeToUnlockDay <= 0 && c->FinishedRunUnlock <= 0;
        EXPECT_EQ(c->goIsAvalable->activeSelf(), free) << "car " << id;
        EXPECT_NE(c->gameObject().tag(), "Terrain");
        // Neighbours stand further apart than a car's interaction volumes reach.
        if (CarInfoSmash* next = car(id + 1); next && id != 5) {
            // The limit works out at 6.7 units. The pair 5 and 6 is left out, and car 10 has no
            // successor to measure against.
            EXPECT_GT(glm::length(next->transform().position() - c->transform().position()), 2 * 2.35f + 2);
        }
    }
    EXPECT_TRUE(active("CanvasFree/CoinPanel"));
}

TEST_F(FreeModeTest, GetInCarTwoRunsTheCountdownAndDrivesIt) {
    // The get-in key at 1 s, pressed twice; the throttle from 7 s.
    start(R"([{"t": 1.0, "key": "e", "down": true}, {"t": 1.1, "key": "e", "down": false},
              {"t": 1.5, "key": "e", "down": true}, {"t": 1.6, "key": "e", "down": false},
              {"t": 7.0, "axis": "Vertical", "value": 1}, {"t": 11.0, "axis": "Vertical", "value": 0},
              {"t": 11.2, "key": "r", "down": true}, {"t": 11.3, "key": "r", "down": false}])",
          2);
    ASSERT_FALSE(HasFatalFailure());
    // Half a second before the key, so the offer below comes from standing at the car and not from
    // a press.
    runUntil(0.5);
    TestGetInCar* pickUp = Config::TestGetInCar.get();
    ASSERT_NE(pickUp, nullptr);
    CarInfoSmash* two = car(2);
    ASSERT_NE(two, nullptr);
    ASSERT_TRUE(Config::MyCharacterGO) << "the character stands at car 2's door";
    EXPECT_EQ(pickUp->currentCar.get(), two) << "the car in reach is offered";
    EXPECT_EQ(engine_->prefs().getInt("car-id"), 2);
    EXPECT_TRUE(active("CanvasFree/GetInCar"));

    // With the key read at 1.02 s, piece k = 1 is due at 1.02 + 3.8 = 4.82 s; it is looked at
    // around 4.76 s and again around 4.88 s, about three frames either side.
    const double in = 1.0 + kFrame;  // the frame that reads the key
    const char* pieces[] = {"Number_3a", "Number_2a", "Number_1a", "Go_2"};
    for (int k = 0; k < 4; ++k) {
        runUntil(in + 2.8 + k - 0.06);
        EXPECT_TRUE(active(std::string("CanvasFree/") + pieces[k])) << pieces[k] << " before it arrives";
        runUntil(in + 2.8 + k + 0.06);
        EXPECT_FALSE(active(std::string("CanvasFree/") + pieces[k])) << pieces[k] << " after it arrives";
    }
    // Four arrivals of two pieces each make 8. The script's second press at 1.5 s falls inside the
    // countdown and would raise the count if it started another.
    EXPECT_EQ(pickUp->piecesArrived, 8) << "a second get-in must not start a second countdown";
    EXPECT_EQ(Config::SCENE, SceneEnum::Game);
    ASSERT_EQ(Config::MyPlayer.get(), two->gameObject().getComponent<CarPhysics>());
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Car);
    EXPECT_TRUE(two->gameObject().activeSelf());
    EXPECT_FALSE(car(3)->gameObject().activeSelf()) << "the other parked cars go";

    // Taken after the countdown but before the throttle opens at 7 s, so the distance covers the
    // four seconds of driving.
    sl::Vec3 before = two->transform().position();
    runUntil(11.0);
    sl::Vec3 after = two->transform().position();
    EXPECT_GT(after.z - before.z, 20) << "car 2 did not drive off towards the course";
    // R gets out through the pick-up: the scene is the parked cars' kind again.
    runUntil(11.4);
    EXPECT_EQ(Config::SCENE, SceneEnum::Garage);
    EXPECT_EQ(Config::STATUS, StatusGame::Stop);
    EXPECT_FALSE(pickUp->carInUse);
}

TEST_F(FreeModeTest, TheCoinCornerCarControlsAndSpeedBoxFollowWhoThePlayerControls) {
    // On foot at car 2, in at 1 s (driving once the countdown is over), out with R at 11.2 s.
    start(R"([{"t": 1.0, "key": "e", "down": true}, {"t": 1.1, "key": "e", "down": false},
              {"t": 11.2, "key": "r", "down": true}, {"t": 11.3, "key": "r", "down": false}])",
          2);
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        double t;
        const char* what;
        bool coinCorner, carControls, charControls, speedBox;
    };
    const Case cases[] = {{0.5, "on foot", true, false, true, false},
                          {8.0, "driving", false, true, false, true},
                          {12.0, "out again", true, false, true, false}};
    // One run serves all three cases, so they must stay in order of time. 8.0 s lies after the
    // last arrival at about 6.8 s, and 12.0 s after the R key at 11.2 s.
    for (const Case& c : cases) {
        runUntil(c.t);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(active("CanvasFree/CoinPanel"), c.coinCorner);
        EXPECT_EQ(active("InputManager/ALL_Control/CAR_Control"), c.carControls);
        EXPECT_EQ(active("InputManager/ALL_Control/CHAR_Control"), c.charControls);
        EXPECT_EQ(active("RaceUI/CanvasUI/Speed"), c.speedBox);
    }
}

// Each check follows its click by 0.1 s. The mounted tire, currentTire, changes with every look,
// while the stored "car2-tire" is what the car returns to on leaving.
TEST_F(FreeModeTest, TireShopAtTheCarInReachPreviewsAndUnlocksWithCoins) {
    start(R"([{"t": 1.0, "click": "CanvasFree/GetInCar/BtTires"},
              {"t": 1.3, "click": "CanvasFree/TireUI/Tire3"},
              {"t": 1.6, "click": "CanvasFree/TireUI/UnlockBT"},
              {"t": 1.9, "click": "CanvasFree/TireUI/Tire4"},
              {"t": 2.2, "click": "CanvasFree/TireUI/BtBack"}])",
          2);
    ASSERT_FALSE(HasFatalFailure());
    runUntil(0.5);
    // Exactly the price of tire 3, set ahead of the unlock click at 1.6 s, so nothing is left when
    // tire 4 is tried on.
    Config::COINS = 500;
    CarInfoSmash* two = car(2);
    ASSERT_NE(two, nullptr);
    runUntil(1.1);
    EXPECT_TRUE(active("CanvasFree/TireUI"));
    EXPECT_FALSE(active("CanvasFree/MusicUI"));
    runUntil(1.4);
    EXPECT_EQ(two->currentTire, 3) << "a locked tire is mounted for a look";
    EXPECT_TRUE(active("CanvasFree/TireUI/UnlockBT"));
    runUntil(1.7);
    EXPECT_EQ(Config::COINS, 0) << "tire 3 costs 500";
    EXPECT_EQ(engine_->prefs().getInt("iap-tire3"), 1);
    EXPECT_EQ(engine_->prefs().getInt("car2-tire"), 3);
    EXPECT_FALSE(active("CanvasFree/TireUI/Tire3/Price"));
    runUntil(2.0);
    // Tire 4 is mounted but not bought, which sets up the return to tire 3 below.
    EXPECT_EQ(two->currentTire, 4);
    runUntil(2.3);
    EXPECT_FALSE(active("CanvasFree/TireUI"));
    EXPECT_EQ(two->currentTire, 3) << "leaving drops the unbought look";
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Character) << "back on foot";
}

}  // namespace
