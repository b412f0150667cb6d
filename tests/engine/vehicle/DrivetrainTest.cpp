// Engine and gearbox arithmetic, and the skid-mark store.
#include <gtest/gtest.h>

#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/SkidMarks.h"

namespace sl {
namespace {

constexpr float kRpmPerRadPerSec = 60.0f / 6.28318530718f;

TEST(Drivetrain, TopGearReachesTopSpeedAtTheLimiter) {
    DrivetrainSettings s;
    for (float top : {150.0f, 210.0f, 320.0f}) {
        Drivetrain d;
        d.setGearing(s, top, 0.35f);
        float wheelSpin = top / 3.6f / 0.35f;
        float engine = wheelSpin * s.gearRatios.back() * d.finalDrive() * kRpmPerRadPerSec;
        EXPECT_NEAR(engine, s.maxRpm, 1.0f) << top;
    }
}

TEST(Drivetrain, ShiftsOnRevsAndCutsTorqueAtTheLimiter) {
    DrivetrainSettings s;
    Drivetrain d;
    d.setGearing(s, 210, 0.35f);
    // Wheel spin that puts each gear at a given engine speed.
    auto spinFor = [&](float rpm, int gear) {
        return rpm / kRpmPerRadPerSec / (s.gearRatios[size_t(gear)] * d.finalDrive());
    };
    EXPECT_GT(d.update(s, spinFor(3000, 0), 1, false, 0.02f), 0);
    EXPECT_EQ(d.gear(), 0);
    d.update(s, spinFor(s.shiftUpRpm + 100, 0), 1, false, 0.02f);
    EXPECT_EQ(d.gear(), 1);
    d.update(s, spinFor(s.shiftDownRpm - 100, 1), 1, false, 0.02f);
    EXPECT_EQ(d.gear(), 0);
    // At the limiter in top gear there is nothing more to give.
    for (int i = 0; i < 10; ++i) d.update(s, spinFor(s.maxRpm, 4), 1, false, 0.02f);
    EXPECT_EQ(d.gear(), 4);
    EXPECT_EQ(d.update(s, spinFor(s.maxRpm + 10, 4), 1, false, 0.02f), 0);
    EXPECT_FLOAT_EQ(d.rpm(), s.maxRpm);
    // Reverse drives backwards; no throttle, no torque; stopped wheels idle.
    EXPECT_LT(d.update(s, 0, 1, true, 0.02f), 0);
    EXPECT_EQ(d.gear(), -1);
    EXPECT_EQ(d.update(s, 0, 0, false, 0.02f), 0);
    EXPECT_FLOAT_EQ(d.rpm(), s.idleRpm);
}

TEST(Drivetrain, KilledEngineWindsDownAndGivesNothing) {
    DrivetrainSettings s;
    Drivetrain d;
    d.setGearing(s, 210, 0.35f);
    d.update(s, 50, 1, false, 0.02f);
    d.kill();
    float before = d.rpm();
    EXPECT_EQ(d.update(s, 50, 1, false, 0.1f), 0);
    EXPECT_LT(d.rpm(), before);
    for (int i = 0; i < 100; ++i) d.update(s, 50, 1, false, 0.1f);
    EXPECT_EQ(d.rpm(), 0);
    d.start();
    EXPECT_GT(d.update(s, 50, 1, false, 0.02f), 0);
}

TEST(SkidMarks, StripsGrowMergeCloseMarksAndDropTheOldestWhenFull) {
    SkidMarks marks(10, 0.5f);
    int a = marks.add(-1, {0, 0, 0}, {0, 1, 0}, 0.3f);
    EXPECT_EQ(marks.add(a, {0, 0, 0.2f}, {0, 1, 0}, 0.8f), a);  // too close: merged
    EXPECT_EQ(marks.add(a, {0, 0, 1}, {0, 1, 0}, 2.0f), a);
    const SkidStrip* s = marks.strip(a);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->points.size(), 2u);
    EXPECT_FLOAT_EQ(s->points[0].intensity, 0.8f);
    EXPECT_FLOAT_EQ(s->points[1].intensity, 1.0f);  // clamped

    int b = marks.add(-1, {5, 0, 0}, {0, 1, 0}, 0.5f);
    EXPECT_NE(b, a);
    for (int i = 1; i < 10; ++i) marks.add(b, {5, 0, float(i)}, {0, 1, 0}, 0.5f);
    EXPECT_EQ(marks.strip(a), nullptr);  // the oldest strip made room
    EXPECT_LE(marks.pointCount(), 10u);
    // A wheel still holding the dropped index starts a new strip.
    int c = marks.add(a, {9, 0, 0}, {0, 1, 0}, 0.5f);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

}  // namespace
}  // namespace sl
