// Special vehicles and props: the winch ladder's limits, the flip-over help, extra gravity,
// the emergency lights, the light column and the off-screen target arrow; and the stand-alone
// keyboard car's gears, mph readout and engine pitch bands.
#include <cmath>

#include "engine/content/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/physics/HingeJoint.h"
#include "engine/ui/Text.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/vehicle/AddGravity.h"
#include "game/vehicle/ArrestBeacon.h"
#include "game/vehicle/Beacon.h"
#include "game/vehicle/BeaconRing.h"
#include "game/vehicle/CarControl.h"
#include "game/vehicle/FlipHelper.h"
#include "game/vehicle/Gyrophare.h"
#include "game/vehicle/Ladder.h"
#include "tests/game/vehicle/CarTest.h"

namespace {

// Drives small vehicle props and the stand-alone keyboard car, frame by frame or through their
// static functions, and checks the resulting numbers. Tests that need a world take the scene and
// engine from the base fixture, build their objects, step frames and then read transforms, bodies
// or public fields. The ladder tests share two helpers: one builds a winch and starts it, the
// other steps until a condition holds. Tests that loop over cases in one scene clear it first, so
// nothing from an earlier case takes part. Pure calculations are tested without a scene.
struct PropsTest : CarTest {
    /// A winch at 20 m and its ladder, started by one frame.
    Ladder& winch(int maxLadders, float maxSpeed, float accSpeed) {
        scene().createObject("PlayerLadder").transform().setPosition({0, 20, 0});
        sl::GameObject& holder = scene().createObject("Ladder");
        auto& ladder = holder.addComponent<Ladder>();
        // The settings are written after the component is added but before the frame that starts
        // it, so the ladder starts with this case's limits.
        ladder.LadderRigged = "props/LadderSegment";
        ladder.MaxLadders = maxLadders;
        ladder.MaxSpeed = maxSpeed;
        ladder.AccSpeed = accSpeed;
        frame();
        return ladder;
    }
    /// Physics steps until `done` or `seconds` have passed; the fastest winch speed seen.
    template <class Done>
    float runUntil(Ladder& ladder, double seconds, Done done) {
        float fastest = 0;
        // `done` is asked before each frame, so a condition that already holds costs no frame and
        // returns 0. 60 s allows at most 3000 frames. Running out of time is not reported, so
        // callers must check the state they waited for.
        for (int i = 0; i < int(seconds / 0.02) && !done(); ++i) {
            frame();
            // The absolute value lets the same check cover hauling in, where the target speed is
            // negative.
            fastest = std::max(fastest, std::abs(ladder.ladderSpeed));
        }
        return fastest;
    }
};

TEST_F(PropsTest, LadderPaysOutToItsLimitNeverFasterThanTheWinchAndHaulsInWithoutLosingTheLastSegment) {
    struct Case {
        int maxLadders;
        float maxSpeed, accSpeed;
    };
    // A winch that reaches its speed at once, and one that eases into it.
    for (const Case& c : {Case{10, 0.05f, 50}, Case{5, 0.03f, 1}}) {
        SCOPED_TRACE(c.maxLadders);
        scene().clear();
        Ladder& ladder = winch(c.maxLadders, c.maxSpeed, c.accSpeed);
        ASSERT_EQ(ladder.Segments(), 1) << "the first segment hangs at the winch from the start";

        ladder.ExtandRope();
        EXPECT_FLOAT_EQ(ladder.targetSpeed, c.maxSpeed);
        EXPECT_FALSE(ladder.isLadderReady);
        // The ladder can still be standing when the wait begins, so a speed of 0 alone would end
        // it at once; the ready flag, false just above, keeps it going. Asking for both then waits
        // until the winch has really come to rest.
        float fastest = runUntil(ladder, 60, [&] { return ladder.isLadderReady && ladder.ladderSpeed == 0; });
        EXPECT_LE(fastest, c.maxSpeed + 1e-6f);
        EXPECT_TRUE(ladder.isLadderReady);
        // Either count is accepted at full length: 9 or 10 for the first case, 4 or 5 for the
        // second.
        EXPECT_GE(ladder.Segments(), c.maxLadders - 1);
        EXPECT_LE(ladder.Segments(), c.maxLadders);
        // Full length: asking for more refuses at once.
        ladder.ExtandRope();
        EXPECT_TRUE(ladder.isLadderReady);
        EXPECT_FLOAT_EQ(ladder.targetSpeed, 0);
        // Every segment but the newest hangs from the one above it.
        for (int i = 0; i + 1 < ladder.Segments(); ++i) {
            // Index 0 is the oldest and lowest segment, and new ones are appended at the winch
            // end. Each hinge therefore connects to the next higher index, and the loop stops one
            // short because the newest has no segment above it.
            sl::GameObject* seg = ladder.allLadder[size_t(i)].get();
            ASSERT_TRUE(seg);
            EXPECT_FALSE(seg->getComponent<sl::RigidBody>()->isKinematic()) << i;
            EXPECT_EQ(seg->getComponent<sl::HingeJoint>()->connectedBody.get(),
                      ladder.allLadder[size_t(i) + 1]->getComponent<sl::RigidBody>()) << i;
        }
        EXPECT_TRUE(ladder.ladderRoot->getComponent<sl::RigidBody>()->isKinematic());

        ladder.RetractRope();
        EXPECT_FLOAT_EQ(ladder.targetSpeed, -c.maxSpeed);
        // Here the target speed guards the wait: it starts at -maxSpeed, so the loop cannot end
        // before the winch itself has set it back to 0.
        fastest = runUntil(ladder, 60, [&] { return ladder.targetSpeed == 0 && ladder.ladderSpeed == 0; });
        EXPECT_LE(fastest, c.maxSpeed + 1e-6f);
        EXPECT_EQ(ladder.Segments(), 1) << "the last segment is reeled in, never destroyed";
        EXPECT_FLOAT_EQ(ladder.ladderOneLength, 0);
        EXPECT_TRUE(ladder.ladderRoot);
        ladder.RetractRope();
        EXPECT_TRUE(ladder.isLadderReady) << "a single segment cannot be hauled in further";
    }
}

// Pins the exact point of refusal for a limit of 10: at 8 segments the winch still runs, at 9 it
// declines. That is why a ladder may finish one segment short of its maximum.
TEST_F(PropsTest, ExtendingRunsTheWinchBelowTheLastSegmentAndRefusesAtIt) {
    Ladder& ladder = winch(10, 0.05f, 50);
    ladder.ExtandRope();
    runUntil(ladder, 60, [&] { return ladder.Segments() == 8; });
    ASSERT_EQ(ladder.Segments(), 8);
    ladder.StopRope();
    // A condition that is never true turns the helper into a fixed wait of 50 frames, which lets
    // the winch settle before the next order.
    runUntil(ladder, 1, [] { return false; });
    ladder.ExtandRope();
    EXPECT_FLOAT_EQ(ladder.targetSpeed, 0.05f) << "8 of 10: the winch runs";
    EXPECT_FALSE(ladder.isLadderReady);
    runUntil(ladder, 60, [&] { return ladder.Segments() == 9; });
    ladder.StopRope();
    runUntil(ladder, 1, [] { return false; });
    // Checked again after the wait, because a segment added while stopping would make the next
    // call test 10 of 10 instead of 9 of 10.
    ASSERT_EQ(ladder.Segments(), 9);
    ladder.ExtandRope();
    EXPECT_TRUE(ladder.isLadderReady) << "9 of 10: refused";
    EXPECT_FLOAT_EQ(ladder.targetSpeed, 0);
}

TEST_F(PropsTest, FlipHelpRightsACarOnItsRoofOnlyAfterFiveSecondsOfPlay) {
    struct Case {
        int step;
        double seconds;
        bool righted;
    };
    // 4.8 s and 5.2 s bracket the five-second delay. The other two steps get 8 s, well past it, so
    // only the game step can explain why the car stays down.
    const Case cases[] = {{Config::stepInGame, 4.8, false},
                          {Config::stepInGame, 5.2, true},
                          {Config::stepPause, 8, false},
                          {Config::stepInGameButNotReady, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", " << c.seconds << " s");
        scene().clear();
        Config::Step = c.step;
        sl::GameObject& car = scene().createObject("Car");
        // A roll of 180 degrees puts the car on its roof at 1 m, and the yaw of 30 gives it a
        // heading that righting could lose.
        car.transform().setPositionAndRotation({5, 1, 5}, sl::quatFromEuler({0, 30, 180}));
        car.addComponent<FlipHelper>();
        run(c.seconds);
        const sl::Transform& t = car.transform();
        if (c.righted) {
            EXPECT_NEAR(t.up().y, 1, 1e-4f);
            // The car has no rigid body, so gravity plays no part: the rise from 1 m to 3 m is the
            // helper's own 2 m lift.
            EXPECT_NEAR(t.position().y, 3, 1e-4f);
            const sl::Vec3 f = t.forward();
            // Heading is measured from +Z toward +X: a yaw of 30 degrees gives a forward of about
            // (0.5, 0, 0.87), and atan2(0.5, 0.87) is 30 degrees.
            EXPECT_NEAR(std::atan2(f.x, f.z) * sl::kRad2Deg, 30, 0.5f) << "the heading is kept";
        } else {
            EXPECT_LT(t.up().y, 0);
            EXPECT_NEAR(t.position().y, 1, 1e-4f);
        }
    }
}

TEST_F(PropsTest, ExtraGravityAddsEightMetresPerSecondSquaredUnlessKinematic) {
    auto drop = [&](const char* name, bool extra, bool kinematic) -> sl::RigidBody& {
        sl::GameObject& o = scene().createObject(name);
        // The three boxes stand 10 m or more apart so that they cannot touch, and high enough to
        // fall freely for the whole run.
        o.transform().setPosition({extra ? 10.0f : -10.0f, 100, kinematic ? 10.0f : 0.0f});
        o.addComponent<sl::BoxCollider>();
        auto& rb = o.addComponent<sl::RigidBody>();
        rb.setKinematic(kinematic);
        if (extra) o.addComponent<AddGravity>();
        return rb;
    };
    sl::RigidBody& plain = drop("Plain", false, false);
    sl::RigidBody& heavy = drop("Heavy", true, false);
    sl::RigidBody& held = drop("Held", true, true);
    run(0.5);
    // Subtracting the plain body's speed cancels the gravity both share and leaves the extra part:
    // -8 × 0.5 = -4 m/s.
    EXPECT_NEAR(heavy.velocity().y - plain.velocity().y, -8 * 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(held.velocity().y, 0);
}

// The expected values fit 6 × (1 + sin(a + b)) / 2, with a and b the last two arguments: a sum of
// 0 gives 3, a quarter turn 6, a half turn 3 and three quarters 0.
TEST(Gyrophare, PairsPulseAQuarterTurnApart) {
    EXPECT_FLOAT_EQ(Gyrophare::Brightness(6, 0, 0), 3);
    EXPECT_NEAR(Gyrophare::Brightness(6, 0, 1.5707964f), 6, 1e-5f);
    EXPECT_NEAR(Gyrophare::Brightness(6, 0, 3.1415927f), 3, 1e-5f);
    EXPECT_NEAR(Gyrophare::Brightness(6, 4.712389f, 0), 0, 1e-5f);
}

TEST_F(PropsTest, BeaconRingsFlowDownAndComeBackAtTheTop) {
    sl::GameObject& column = scene().createObject("Column");
    auto& beacon = column.addComponent<Beacon>();
    beacon.minY = 0;
    beacon.maxY = 10;
    beacon.Speed = 50;  // 1 m per frame
    sl::GameObject& ring = scene().createObject("Ring", &column.transform());
    ring.addComponent<BeaconRing>();
    ring.transform().setLocalPosition({0, 2.5f, 0});
    frame();
    frame();
    // Two frames at 1 m each: 2.5, 1.5, 0.5.
    EXPECT_NEAR(ring.transform().localPosition().y, 0.5f, 1e-4f);
    frame();
    // The third step reaches -0.5, and adding the height of 10 gives 9.5. Snapping to maxY would
    // give 10 and lose the overshoot, which would change the spacing between rings.
    EXPECT_NEAR(ring.transform().localPosition().y, 9.5f, 1e-4f) << "below minY it rises by the column's height";
}

TEST(ArrestBeacon, PointsToTheSideToTurnToAndHidesWhileTheTargetIsInView) {
    struct Case {
        sl::Vec3 screen;
        int status;
        float x;
    };
    const sl::Vec2 size{800, 480};
    const float half = 75;
    const Case cases[] = {
        {{400, 240, 10}, ArrestBeacon::kHidden, 0},
        {{900, 240, 10}, ArrestBeacon::kRight, 800 - half},   // right, in front
        {{-50, 240, 10}, ArrestBeacon::kLeft, half},          // left, in front
        {{600, 240, -10}, ArrestBeacon::kLeft, half},         // straight behind, right of centre
        {{200, 240, -10}, ArrestBeacon::kRight, 800 - half},  // behind, left of centre
    };
    for (const Case& c : cases) {
        // A new arrow for each case, since its height is eased from where it last was: one 0.02 s
        // step from 0 covers 6% of the way to 240, which is 14.4. The x position is not eased but
        // set at the screen edge, 75 in from it.
        ArrestBeacon arrow;
        arrow.halfSize = half;
        EXPECT_EQ(arrow.Place(c.screen, size, 0.02f), c.status) << c.screen.x << "," << c.screen.z;
        if (c.status != ArrestBeacon::kHidden) {
            EXPECT_FLOAT_EQ(arrow.at.x, c.x);
            EXPECT_NEAR(arrow.at.y, 240 * 0.06f, 1e-3f) << "the arrow eases toward mid-height";
        }
    }
}

TEST_F(PropsTest, KeyboardCarDrivesOffShiftsUpThroughItsGearsAndShowsItsSpeed) {
    ground();
    auto prefab = engine->resources().load("car/KeyboardCar");
    ASSERT_TRUE(prefab);
    sl::GameObject& car = sl::instantiate(scene(), *prefab, {0, 0.05f, 0}, sl::Quat(1, 0, 0, 0));
    auto& control = *car.getComponent<CarControl>();
    engine->input().setAxisOverride("Vertical", 1);
    int topGear = 0;
    for (int i = 0; i < 400; ++i) {
        frame();
        topGear = std::max(topGear, control.CurrentGear);
        // Top gear is left out because there is no higher gear to bring the revs down. In the
        // others the bound is 4800 rpm, which leaves room above the shift point.
        if (control.CurrentGear + 1 < int(control.GearRatio.size())) {
            EXPECT_LT(control.EngineRPM, 3000 * 1.6f) << "the gearbox lets the engine race at frame " << i;
        }
    }
    const float speed = glm::length(car.getComponent<sl::RigidBody>()->velocity());
    EXPECT_GT(speed, 10) << "the car drove off on its front wheels";
    EXPECT_GE(topGear, 2) << "it shifted up as it gathered speed";
    EXPECT_EQ(car.transform().find("Mph")->gameObject().getComponent<sl::Text>()->text, CarControl::MphText(speed));
    // Lifting off: the engine falls below its low mark and the box shifts down.
    engine->input().setAxisOverride("Vertical", -1);
    const int before = control.CurrentGear;
    // Stops near standstill, or after 400 frames if the car never slows that far.
    for (int i = 0; i < 400 && control.carSpeed > 1; ++i) frame();
    EXPECT_LT(control.CurrentGear, before);
}

// The engine speed decides whether to shift, and wheel speed times ratio decides where to. Going
// up, the search runs from gear 0 for the first result under 3000; going down, from the top gear
// for the first above 1000. A shift can therefore skip gears, and when no gear fits the current
// one stays.
TEST(CarControl, ShiftsUpAndDownByEngineRpm) {
    const std::vector<float> ratios{4, 2.5f, 1.8f, 1.3f, 1};
    struct Case {
        int gear;
        float engineRpm, wheelRpm;
        int expected;
    };
    const Case cases[] = {
        {0, 3200, 800, 1},   // 800 × 4 = 3200 is at the limit: the lowest gear under it is 1 (2000)
        {0, 2999, 749, 0},   // under the limit: no shift
        {1, 3000, 2500, 4},  // 2500 × 1.3 = 3250 is still too high: top gear
        {4, 900, 450, 1},    // down: from the top, the first gear above 1000 is 1 (1125)
        {4, 900, 400, 0},    // 400 × 2.5 = 1000 is not above it: gear 0 (1600)
        {2, 1000, 200, 2},   // no gear lifts it above 1000: unchanged
        {4, 3100, 3100, 4},  // no gear brings it under 3000: unchanged
        {3, 1500, 1000, 3},  // between the limits: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(CarControl::ShiftGear(ratios, c.gear, c.engineRpm, c.wheelRpm, 3000, 1000), c.expected)
            << "gear " << c.gear << " at " << c.engineRpm << " rpm, wheel " << c.wheelRpm;
}

TEST(CarControl, ShowsMilesPerHourAndKeepsThePitchAtTheBandEdges) {
    // 10 m/s is about 22.37 mph, shown as a whole number; the sign is dropped, so reversing reads
    // the same.
    EXPECT_EQ(CarControl::MphText(10), "22 MPH");
    EXPECT_EQ(CarControl::MphText(-10), "22 MPH");
    EXPECT_EQ(CarControl::MphText(0), "0 MPH");
    struct Case {
        float speed, pitch;
    };
    // Bands of the engine pitch; 7 stands for the pitch it had, kept at the edges and from 40 up.
    const Case cases[] = {{0, 0.4f},
                          {5, 0.9f},
                          {11.9f, 1.4f},  // lerp clamps its factor (1.19)
                          {12, 7},
                          {15, 0.4f + 1.1f * 0.75f},
                          {19, 7},
                          {20, 0.5f + 0.95f * (20 / 30.0f)},
                          {25, 7},
                          {30, 0.5f + 0.8f * 0.75f},
                          {40, 7},
                          {55, 7}};
    // The second argument is the previous pitch; 7 lies outside every band, so getting it back
    // proves the pitch was kept. Within the bands the factor is speed over 10, 20, 30 or 40: 15
    // m/s gives 0.4 + 1.1 × 15/20 = 1.225.
    for (const Case& c : cases) EXPECT_NEAR(CarControl::EnginePitch(c.speed, 7), c.pitch, 1e-4f) << c.speed << " m/s";
}

}  // namespace
