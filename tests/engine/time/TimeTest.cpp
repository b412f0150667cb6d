// The fixed physics step taken from the frame-time accumulator.
#include <gtest/gtest.h>

#include "engine/time/Time.h"

namespace sl {
namespace {

int stepsOver(Time& time, int frames, float frameTime) {
    int steps = 0;
    double now = 0;
    for (int i = 0; i < frames; ++i) {
        now += frameTime;
        time.beginFrame(frameTime, now);
        steps += time.takeStepsDue();
    }
    return steps;
}

TEST(TimeTest, StepsPerFrameFollowTimeScale) {
    struct Case {
        float scale;
        float frameTime;
        int frames;
        int expectedSteps;
    };
    const Case cases[] = {
        {1.0f, 0.02f, 100, 100},   // one step per frame at the step length
        {1.0f, 1 / 60.f, 60, 50},  // 60 fps: 50 steps a second
        {0.3f, 0.02f, 100, 30},    // slow motion: 0.3 of the steps
        {0.0f, 0.02f, 100, 0},     // paused: none
        {1.0f, 0.1f, 10, 50},      // long frames take several steps each
    };
    for (const Case& c : cases) {
        Time time;
        time.setTimeScale(c.scale);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " frame " << c.frameTime);
        EXPECT_EQ(stepsOver(time, c.frames, c.frameTime), c.expectedSteps);
    }
}

TEST(TimeTest, CapDropsBacklogInsteadOfSpiralling) {
    Time time;
    time.beginFrame(1.0f, 1.0);  // a one-second hitch
    EXPECT_EQ(time.takeStepsDue(), time.maxStepsPerFrame());
    time.beginFrame(0.02f, 1.02);
    EXPECT_EQ(time.takeStepsDue(), 1) << "the dropped backlog does not come back";
}

TEST(TimeTest, StepLengthChangesAtRunTime) {
    Time time;
    time.setTimeScale(0.3f);
    time.setFixedDeltaTime(0.3f * 0.02f);  // slow motion keeps the step rate per real second
    EXPECT_EQ(stepsOver(time, 100, 0.02f), 100);
    time.beginFixedStep();
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.006f);
    time.endFixedStep();
}

TEST(TimeTest, FrameTimesUnderScale) {
    Time time;
    time.setTimeScale(0.5f);
    time.beginFrame(0.02f, 5.0);
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.02f);
    EXPECT_NEAR(time.unscaledTime(), 0.02, 1e-7);
    EXPECT_DOUBLE_EQ(time.realtimeSinceStartup(), 5.0);
}

}  // namespace
}  // namespace sl
