// Scene switches: at once at the end of the frame, and in the background with held activation.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/engine/EngineOptions.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneLoader.h"

namespace sl {
namespace {

struct SceneLoadTest : ::testing::Test {
    SceneLoadTest() {
    }
    // Moves the clock on by 0.02 s and passes the same step to the engine, so the delta and the
    // total time agree.
    void frame() {
        t += 0.02;
        engine.frame(0.02f, t);
    }
    EngineOptions options = contentFixtureOptions();
    Engine engine{options};
    double t = 0;
};

TEST_F(SceneLoadTest, LoadSwitchesAtEndOfFrameKeepingMarkedObjects) {
    auto& kept = engine.scene().createObject("GameManager");
    engine.scene().keepAcrossLoads(kept);
    engine.scene().createObject("Old");
    engine.scenes().load("Garage");
    EXPECT_NE(engine.scene().find("Old"), nullptr) << "nothing changes before the frame ends";
    frame();
    EXPECT_EQ(engine.scene().name(), "Garage");
    EXPECT_EQ(engine.scene().find("Old"), nullptr);
    // The address is compared, so the kept object has to be the same one and not a copy made for
    // the new scene.
    EXPECT_EQ(engine.scene().find("GameManager"), &kept);
    EXPECT_NE(engine.scene().find("MyCar"), nullptr);
}

TEST_F(SceneLoadTest, BackgroundLoadReportsProgressAndWaitsForRelease) {
    engine.scene().createObject("Old");
    auto op = engine.scenes().loadAsync("Garage");
    // Set before a frame runs, so no frame can finish the switch before the hold is in place.
    op->allowSceneActivation = false;
    // The worker finishes reading within a few frames; give it real time, not a frame count.
    for (int i = 0; i < 500 && op->progress() < 0.9f; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    // Further frames show that the load really waits and wasn't just about to finish.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(engine.scene().find("Old"), nullptr) << "held back: the old scene stays";
    op->allowSceneActivation = true;
    frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.scene().name(), "Garage");
    EXPECT_EQ(engine.scene().find("Old"), nullptr);
}

TEST_F(SceneLoadTest, MissingSceneIsAContentErrorAndKeepsTheCurrentOne) {
    Log::setQuiet(true);
    engine.scene().createObject("Old");
    EXPECT_FALSE(engine.scenes().loadNow("NoSuchScene"));
    Log::setQuiet(false);
    EXPECT_NE(engine.scene().find("Old"), nullptr);
    // Stops the test here if the count is wrong, since the next line reads element 0.
    ASSERT_EQ(engine.resources().contentErrors().size(), 1u);
    EXPECT_NE(engine.resources().contentErrors()[0].find("NoSuchScene.json"), std::string::npos);
}

}  // namespace
}  // namespace sl
