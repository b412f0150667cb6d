// The whole game driven in "GT", headless and in-process, set up as the runner sets it up
// (same platform systems, scripted input at fixed 0.02 s frames): the car keeps to the cap in
// force at every physics step, boosts up to 1.35 × its default cap and no further, steers the
// right way with each steering scheme, and the camera ends behind it.
//
// The tests call the car directly only where the race will (a checkpoint's own cap). "GT" runs
// its race: the intro shot holds the controls for 2 s, then the first input starts play. The
// race is told its run has already ended, so no finish, fall or crash stops the car: these runs
// measure the car, wherever the course takes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Platform.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/ScriptTimeline.h"
#include "engine/physics/PhysicsStepListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/Config.h"
#include "game/core/Splash.h"
#include "game/missions/ManageMission.h"
#include "game/missions/MissionSmash.h"
#include "game/vehicle/CarPhysics.h"

#ifndef DRIVE_CONTENT_DIR
#define DRIVE_CONTENT_DIR STUNTLINE_SOURCE_DIR "/content"
#endif

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 0.02f;
constexpr float kCapSlack = 0.01f;  // km/h of float rounding in the rescale to the cap

/// Watches the car at the end of every physics step, after the vehicle controller applied
/// the cap: the speed it measures against the cap in force during that step.
class CapWatch : public sl::PhysicsStepListener {
public:
    explicit CapWatch(sl::VehicleController& car) : car_(car) {}
    void prePhysicsStep(float) override {}
    void postPhysicsStep(float) override {
        float kmh = car_.speed();
        ++steps;
        top = std::max(top, kmh);
        if (kmh >= car_.maxSpeed - 0.5f) ++stepsAtCap;
        if (kmh - car_.maxSpeed > worstExcess) {
            worstExcess = kmh - car_.maxSpeed;
            worstStep = steps;
        }
    }

    int steps = 0;
    int stepsAtCap = 0;  // steps within 0.5 km/h of the cap
    float top = 0;
    float worstExcess = -1e9f;
    int worstStep = 0;

private:
    sl::VehicleController& car_;
};

/// The throttle each physics step hands the vehicle, with the frame that ran the step.
class ThrottleWatch : public sl::PhysicsStepListener {
public:
    explicit ThrottleWatch(sl::VehicleController& car) : car_(car) {}
    void prePhysicsStep(float) override { steps.push_back({frame, car_.throttle}); }
    void postPhysicsStep(float) override {}
    struct Step {
        int64_t frame;
        float throttle;
    };
    std::vector<Step> steps;
    int64_t frame = 0;

private:
    sl::VehicleController& car_;
};

class DriveTest : public ::testing::Test {
protected:
    DriveTest() {
        std::string pattern = (fs::temp_directory_path() / "stuntline-drive-XXXXXX").string();
        dataDir_ = mkdtemp(pattern.data()) ? pattern : std::string();
        resetProcessState();
    }
    ~DriveTest() override {
        stop();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }

    /// Starts "GT" with these stored settings and this script of input events (JSON array).
    void startGT(const std::vector<std::string>& prefs, const std::string& events) {
        sl::EngineOptions o;
        o.contentRoot = DRIVE_CONTENT_DIR;
        o.dataDir = dataDir_;
        o.headless = true;
        engine_ = std::make_unique<sl::Engine>(o);
        engine_->setPrefs(sl::Prefs::open(engine_->device().dataPath("prefs.db")));
        for (const std::string& assignment : prefs) {
            std::string key, error;
            sl::Prefs::Value value;
            ASSERT_TRUE(sl::Prefs::parseAssignment(assignment, key, value, error)) << error;
            engine_->prefs().set(key, value);
        }
        std::string error;
        script_ = sl::ScriptTimeline::parse("{\"events\": " + events + "}", "drive script", error);
        ASSERT_TRUE(script_) << error;
        app::PlatformSetup setup;
        setup.headless = true;
        platform_ = app::Platform::create(*engine_, setup, error);
        ASSERT_TRUE(platform_) << error;
        engine_->pollInput = [this](float) {
            platform_->pollEvents();
            script_->apply(engine_->time().unscaledTime(), engine_->input(),
                           [this](const std::string& path) { platform_->click(path); });
        };
        ASSERT_TRUE(engine_->scenes().loadNow("GT"));
        ASSERT_NE(Config::myMissionManager.get(), nullptr);
        Config::myMissionManager->endClaimed = true;

        car_ = Config::MyPlayer.get();
        ASSERT_NE(car_, nullptr) << "no car registered in GT: the car prefab needs CarPhysics";
        ASSERT_NE(car_->vehicle(), nullptr);
        world_ = engine_->system<sl::PhysicsWorld>();
        ASSERT_NE(world_, nullptr);
        watch_ = std::make_unique<CapWatch>(*car_->vehicle());
        world_->addStepListener(*watch_, 1000);  // after every vehicle and wheel
    }

    /// Ends the run; the data directory stays for the next start.
    void stop() {
        if (watch_ && world_) world_->removeStepListener(*watch_);
        watch_.reset();
        platform_.reset();
        engine_.reset();
        world_ = nullptr;
        car_ = nullptr;
        resetProcessState();
        frames_ = 0;
        clock_ = 0;
    }

    /// Runs fixed frames up to game time `t` (seconds since the start).
    void runUntil(double t) {
        while (clock_ + 1e-9 < t) {
            ++frames_;
            clock_ = double(frames_) * kFrame;
            engine_->frame(kFrame, clock_);
        }
    }

    /// The car's heading in degrees about +Y, clockwise seen from above (turning right grows it).
    float heading() const {
        sl::Vec3 f = car_->transform().forward();
        return std::atan2(f.x, f.z) * sl::kRad2Deg;
    }

    static void resetProcessState() {
        Config::restoreDefaults();
        Splash::ShowAdUnit = nullptr;
        sl::AudioListener::setPaused(false);
    }

    std::string dataDir_;
    std::unique_ptr<sl::Engine> engine_;
    std::unique_ptr<app::Platform> platform_;
    std::optional<sl::ScriptTimeline> script_;
    sl::PhysicsWorld* world_ = nullptr;
    std::unique_ptr<CapWatch> watch_;
    CarPhysics* car_ = nullptr;
    int64_t frames_ = 0;
    double clock_ = 0;
};

// The course is a stunt line of decks and kickers, so the default cap is out of reach there;
// a slow checkpoint (the cap the race would set there) makes the cap bite on the first deck.
constexpr float kSlowCheckpoint = 60;

TEST_F(DriveTest, HeldThrottleNeverExceedsTheCapInForce) {
    for (float checkpointCap : {0.0f, kSlowCheckpoint}) {
        SCOPED_TRACE(testing::Message() << "checkpoint cap " << checkpointCap);
        startGT({}, R"([{"t": 0.5, "axis": "Vertical", "value": 1}])");
        ASSERT_FALSE(HasFatalFailure());
        runUntil(0.1);
        EXPECT_EQ(Config::Step, Config::stepIntroCam);  // the race's intro shot
        if (checkpointCap > 0) car_->SetCustomMaxspeed(checkpointCap);
        const sl::Vec3 start = car_->transform().position();
        runUntil(20.5);

        EXPECT_EQ(Config::Step, Config::stepInGame);  // the first throttle started play
        EXPECT_GE(watch_->steps, 1000);
        EXPECT_LE(watch_->worstExcess, kCapSlack) << "at physics step " << watch_->worstStep;
        EXPECT_LE(watch_->top, car_->vehicle()->defaultMaxSpeed + kCapSlack);
        EXPECT_GT(watch_->top, 50) << "the car never got going";
        if (checkpointCap > 0) {
            EXPECT_GT(watch_->stepsAtCap, 50) << "the lowered cap never held the car";
            EXPECT_NEAR(car_->vehicle()->maxSpeed, checkpointCap, 0.1f);
        }
        EXPECT_GT(glm::length(car_->transform().position() - start), 50) << "the car hardly moved";
        stop();
    }
}

// Input is routed before the physics steps: a key polled in a frame drives that frame's step.
TEST_F(DriveTest, AThrottleReachesTheCarInTheFirstPhysicsStepAfterThePoll) {
    // The first input, once the race's intro has handed the controls back, only starts play
    // (step 5 to 1); the press at 3 s is the one measured.
    startGT({}, R"([{"t": 2.5, "axis": "Vertical", "value": 1}, {"t": 2.6, "axis": "Vertical", "value": 0},
                    {"t": 3.0, "axis": "Vertical", "value": 1}])");
    ASSERT_FALSE(HasFatalFailure());
    ThrottleWatch watch(*car_->vehicle());
    world_->addStepListener(watch, -1000);  // before the vehicle steps
    int64_t pollFrame = -1;
    while (clock_ < 3.2) {
        watch.frame = frames_ + 1;
        runUntil(clock_ + kFrame);
        // The frame whose poll delivered the press: the raw axis is up from then on.
        if (pollFrame < 0 && clock_ > 2.8 && engine_->input().getAxisRaw("Vertical") > 0) pollFrame = frames_;
    }
    world_->removeStepListener(watch);
    ASSERT_EQ(Config::Step, Config::stepInGame);
    bool sawBefore = false, sawPollFrame = false;
    for (const auto& s : watch.steps) {
        if (s.frame == pollFrame - 1) {
            sawBefore = true;
            EXPECT_EQ(s.throttle, 0) << "the released throttle was still applied before the press";
        }
        if (s.frame == pollFrame) {
            sawPollFrame = true;
            EXPECT_GT(s.throttle, 0) << "the press did not reach the step of the frame that polled it";
        }
    }
    EXPECT_TRUE(sawBefore);
    EXPECT_TRUE(sawPollFrame);
}

TEST_F(DriveTest, TheFollowCameraEndsBehindTheCar) {
    startGT({}, R"([{"t": 0.5, "axis": "Vertical", "value": 1}])");
    ASSERT_FALSE(HasFatalFailure());
    runUntil(20.5);
    // Wherever the course took the car, the camera ends behind it (seen from above, along its
    // heading), above it and looking at it.
    sl::Camera* camera = sl::Camera::main(*engine_);
    ASSERT_NE(camera, nullptr);
    sl::Vec3 offset = camera->transform().position() - car_->transform().position();
    sl::Vec3 heading = car_->transform().forward();
    heading.y = 0;
    ASSERT_GT(glm::length(heading), 0.1f) << "the car ended nose straight down";
    EXPECT_LT(glm::dot(offset, glm::normalize(heading)), -1) << "camera not behind the car";
    EXPECT_GT(offset.y, 0.5f);
    EXPECT_GT(glm::dot(camera->transform().forward(), -glm::normalize(offset)), 0.8f)
        << "camera not looking at the car";
}

TEST_F(DriveTest, BoostHeldSettlesAtMostAtOnePointThreeFiveTimesTheCap) {
    for (float checkpointCap : {0.0f, kSlowCheckpoint}) {
        SCOPED_TRACE(testing::Message() << "checkpoint cap " << checkpointCap);
        startGT({}, R"([{"t": 0.5, "axis": "Vertical", "value": 1},
                        {"t": 2.5, "key": "space", "down": true}])");  // once the controls show
        ASSERT_FALSE(HasFatalFailure());
        runUntil(0.1);
        // A gauge that never empties: the boost is held for the whole run.
        ASSERT_NE(Config::MySmash.get(), nullptr);
        Config::MySmash->SpeedUseNos = 0;
        if (checkpointCap > 0) car_->SetCustomMaxspeed(checkpointCap);
        runUntil(18.5);
        const float base = checkpointCap > 0 ? checkpointCap : car_->vehicle()->defaultMaxSpeed;
        const float boostCap = base * CarPhysics::COEF_BOOST_SPEED;
        EXPECT_GT(watch_->top, base) << "the boost never took the car past the cap it raises";
        if (checkpointCap > 0) {
            EXPECT_GT(watch_->stepsAtCap, 50) << "the cap in force never held the car";
        }

        // The last two seconds: at (or below) the boost cap, wherever the course took the car.
        watch_->top = 0;
        runUntil(20.5);
        EXPECT_TRUE(car_->wantToUseNos);
        EXPECT_FLOAT_EQ(car_->goalMaxSpeed, boostCap);
        EXPECT_FLOAT_EQ(car_->vehicle()->boost, 2.5f);
        EXPECT_LE(watch_->worstExcess, kCapSlack) << "at physics step " << watch_->worstStep;
        // The cap in force has come to the boost cap from wherever it was (1% of the gap a frame).
        EXPECT_NEAR(car_->vehicle()->maxSpeed, boostCap, 0.05f);
        EXPECT_LE(watch_->top, boostCap + 0.05f);
        stop();
    }
}

TEST_F(DriveTest, EachSteeringSchemeTurnsTheCarTheWayThePlayerSteers) {
    struct Case {
        int padMode;  // 0 tilt, 1 buttons, 2 steering wheel
        float steer;  // "Horizontal": +1 right
    };
    const Case cases[] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pad " << c.padMode << " steer " << c.steer);
        std::ostringstream events;
        events << R"([{"t": 0.5, "axis": "Vertical", "value": 1},)"
               << R"({"t": 3.0, "axis": "Horizontal", "value": )" << c.steer << "}]";
        startGT({"int:pad=" + std::to_string(c.padMode)}, events.str());
        ASSERT_FALSE(HasFatalFailure());
        runUntil(3.0);
        float before = heading();
        runUntil(4.5);
        float turned = std::remainder(heading() - before, 360.0f);
        EXPECT_GT(turned * c.steer, 10) << "turned " << turned << " degrees";
        EXPECT_GT(car_->goalSteer * c.steer, 0);
        stop();
    }
}


}  // namespace
