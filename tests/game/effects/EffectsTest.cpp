// Scene effects: rotation speeds, the swing's wrap, the pulses, the blinking light, the lake's
// frame skip, the sky dome's size, the shadow's height, the billboard's bearing and the
// level-of-detail switch.
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/core/CosSinFast.h"
#include "engine/render/Material.h"
#include "game/effects/BillboardOne.h"
#include "game/effects/DebugMaterial.h"
#include "game/effects/Clignote.h"
#include "game/effects/ColorLerp.h"
#include "game/effects/Ombre.h"
#include "game/effects/Param2Point.h"
#include "game/effects/RotationModel.h"
#include "game/effects/SinRotate.h"
#include "game/effects/SphereSkySize.h"
#include "game/effects/TextureAnimatorLac.h"
#include "tests/game/vehicle/CarTest.h"

namespace {

// Two kinds of check stand side by side. Effects that are plain arithmetic are called directly
// with numbers, while the others are put on objects in a scene and driven by frame and run, after
// which their fields, colours or transforms are read. The fixture fills the CosSinFast table
// before each test body and takes the scene and the car from CarTest. A few tests loop over cases
// in one scene and clear it at the start of each round, so that nothing from the round before
// keeps running.
struct EffectsTest : CarTest {
    EffectsTest() { CosSinFast::InitTab(); }
};

/// Degrees between two rotations.
float angleBetween(const sl::Quat& a, const sl::Quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle: 0.7071 gives 45,
    // doubled to 90 degrees. abs is there because q and -q are the same rotation, and min because
    // rounding just above 1 would make acos return NaN. The result lies in 0..180 and does not
    // tell the direction.
    return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST_F(EffectsTest, RotationModelTurnsByItsSpeedInThePhysicsStep) {
    struct Case {
        const char* how;
        float value;
        float degreesPerSecond;
    };
    // setSpeed adds to the initial 800; setSpeedAbs sets the speed itself.
    const Case cases[] = {{"setSpeed", -700, 100}, {"setSpeed", -770, 30}, {"setSpeedAbs", 45, 45}, {"setSpeedAbs", 0, 0}};
    // The speeds stay below 180 because angleBetween folds larger turns back; after one second the
    // angle then equals the speed.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << "(" << c.value << ")");
        scene().clear();
        sl::GameObject& rotor = scene().createObject("Rotor");
        auto& model = rotor.addComponent<RotationModel>();
        // Compared as a std::string, since == on two char pointers would compare addresses.
        if (std::string(c.how) == "setSpeed") model.setSpeed(c.value);
        else model.setSpeedAbs(c.value);
        EXPECT_FLOAT_EQ(model.speed, c.degreesPerSecond);
        const sl::Quat before = rotor.transform().rotation();
        run(1.0);
        EXPECT_NEAR(angleBetween(before, rotor.transform().rotation()), c.degreesPerSecond, 0.5f);
        EXPECT_NEAR(std::abs(rotor.transform().up().y), 1, 1e-4f) << "it turns about its own y axis";
    }
}

TEST_F(EffectsTest, SinRotateSwingsAboutItsRestYawAndKeepsItsPhaseBelowTwoPi) {
    SinRotate swing;
    swing.HzX = 1;
    swing.DistX = 45;
    swing.restY = 10;
    // The yaw is restY + DistX * sin(t): 10 + 45 = 55 here, and 10 - 45 = -35 at three quarters.
    EXPECT_NEAR(swing.Advance(1.5707964f), 55, 0.5f) << "a quarter turn: the full swing";
    EXPECT_NEAR(swing.Advance(3.1415927f), -35, 0.5f) << "three quarters: the other side";
    swing.Advance(2.0f);  // past 2π
    EXPECT_GE(swing.t, 0);
    EXPECT_LT(swing.t, Config::TwoPi);
    // 6.712 in total less one turn of 6.283 leaves 0.429, so the wrap keeps the remainder and does
    // not restart at zero.
    EXPECT_NEAR(swing.t, 1.5707964f + 3.1415927f + 2.0f - Config::TwoPi, 1e-4f);
    swing.HzX = 3;
    // The bounds must also hold after many wraps and at another frequency.
    for (int i = 0; i < 1000; ++i) swing.Advance(0.37f);
    EXPECT_GE(swing.t, 0);
    EXPECT_LT(swing.t, Config::TwoPi);
}

TEST_F(EffectsTest, ColorPulseReachesItsSecondColourAtHalfACycleAndRestsOnTheFirst) {
    // Hz = π: col2 after 0.5 s, back at col1 after 1 s, resting there until 2 s.
    float count = 0;
    // The phase of the pulse lives in this variable, which the caller owns and hands to each call;
    // it runs on through the steps below.
    struct Step {
        float until;
        float factor;
    };
    // The factor follows sin(pi * t) while that is positive and is 0 otherwise. At 2.25 s the
    // second cycle is a quarter second old, and sin(pi / 4) = 0.7071.
    const Step steps[] = {{0.5f, 1}, {1.0f, 0}, {1.5f, 0}, {1.98f, 0}, {2.25f, 0.7071f}};
    float t = 0;
    for (const Step& s : steps) {
        float k = 0;
        // Adding 0.01f over and over drifts a little; the slack stops a sum just short of the
        // target from causing one more step.
        while (t < s.until - 1e-4f) {
            k = ColorLerp::Pulse(count, 0.01f, 3.1415927f);
            t += 0.01f;
        }
        EXPECT_NEAR(k, s.factor, 0.02f) << "at " << s.until << " s";
    }
    const sl::Color a{0, 0, 0, 1}, b{1, 0.5f, 0, 1};
    // Compared exactly, because the two ends must give back the colours themselves.
    EXPECT_EQ(ColorLerp::Blend(a, b, 0), a);
    EXPECT_EQ(ColorLerp::Blend(a, b, 1), b);
}

TEST_F(EffectsTest, WarningLightBlinksOneSecondOnAndSixTenthsOffUntilSwitchedOff) {
    sl::GameObject& lamp = scene().createObject("Lamp");
    lamp.addComponent<sl::MeshRenderer>();
    auto& blink = lamp.addComponent<Clignote>();
    blink.colorWarn = {1, 0, 0, 1};
    auto color = [&] { return lamp.getComponent<sl::MeshRenderer>()->material().color; };
    frame();
    // The warning begins with the first frame. At about 0.92 s it is still on, at 1.12 s it has
    // gone off, and at 1.72 s the rest that began near 1.0 s is over.
    EXPECT_TRUE(blink.inWarnPhase);
    EXPECT_EQ(color(), blink.colorWarn);
    run(0.9);
    EXPECT_TRUE(blink.inWarnPhase);
    run(0.2);
    EXPECT_FALSE(blink.inWarnPhase);
    EXPECT_EQ(color(), (sl::Color{1, 1, 1, 1}));
    run(0.6);
    EXPECT_TRUE(blink.inWarnPhase) << "after 0.6 s of rest the warning comes back";

    blink.setWarning(false);
    // No frame runs between the call and this check, so switching off must restore the colour by
    // itself.
    EXPECT_EQ(color(), (sl::Color{1, 1, 1, 1}));
    run(3);
    EXPECT_EQ(color(), (sl::Color{1, 1, 1, 1})) << "the cycle stopped";
    const bool phase = blink.inWarnPhase;
    blink.setWarning(true);
    EXPECT_NE(blink.inWarnPhase, phase) << "switched on: one step at once";
    // 1.05 s holds exactly one change whichever phase comes first: a warning ends at 1.0 s, while
    // a rest ends at 0.6 s and the warning after it lasts until 1.6 s.
    run(1.05);
    EXPECT_EQ(blink.inWarnPhase, phase) << "and the cycle goes on";
}

TEST_F(EffectsTest, LakeUpdatesEveryFrameOrEveryFrameSkipthFrame) {
    struct Case {
        int frameSkip;
        int updates;  // in 6 frames
    };
    // A skip of 0 acts like 1. With 3 the updates fall on two of the six frames, and with 4 there
    // is room for just one.
    for (const Case& c : {Case{0, 6}, Case{1, 6}, Case{3, 2}, Case{4, 1}}) {
        scene().clear();
        sl::GameObject& lake = scene().createObject("Lake");
        auto& sway = lake.addComponent<TextureAnimatorLac>();
        sway.frameSkip = c.frameSkip;
        for (int i = 0; i < 6; ++i) frame();
        EXPECT_EQ(sway.updates, c.updates) << "frameSkip " << c.frameSkip;
        // One frame's time per update, however many frames it skipped.
        EXPECT_NEAR(sway.count.x, c.updates * 0.02f * sway.Speed.x, 1e-5f);
    }
}

TEST(SphereSkySize, FitsTheDomeInsideTheFarDistance) {
    struct Case {
        float far;
        sl::Vec3 scale;
    };
    // x and z are the far distance over the square root of 2, so 800 gives 565.685 and their
    // diagonal is 800 again. y is 0.85 of that, 480.832.
    for (const Case& c : {Case{800, {565.685f, 480.832f, 565.685f}}, Case{1000, {707.107f, 601.041f, 707.107f}}}) {
        const sl::Vec3 s = SphereSkySize::ScaleFor(c.far);
        EXPECT_NEAR(s.x, c.scale.x, 0.01f);
        EXPECT_NEAR(s.y, c.scale.y, 0.01f);
        EXPECT_NEAR(s.z, c.scale.z, 0.01f);
    }
}

TEST_F(EffectsTest, ShadowLiesOnTheGroundAndHidesWhenTheCarFlies) {
    EXPECT_NEAR(Ombre::ShadowPosition({0, 10, 0}, Ombre::kMissDistance).y, 10 - 1.44f, 1e-5f)
        << "nothing within 20 m: 1.44 below the car";
    ground();
    CarPhysics& player = spawnCar({0, 0.05f, 0});
    // No reference to this plane is passed to Ombre, so keep its name and its place ahead of the
    // component when changing the set-up.
    sl::GameObject& plane = scene().createObject("OmbrePlane");
    carObject->addComponent<Ombre>();
    run(0.5);
    const sl::Vec3 car = carObject->transform().position();
    // The height checked next only means something once the car has landed, so the test stops here
    // otherwise.
    ASSERT_TRUE(player.isGrounded);
    EXPECT_NEAR(plane.transform().position().y, 0.06f, 0.01f) << "0.06 above the ground";
    EXPECT_NEAR(plane.transform().position().x, car.x, 1e-4f);
    Config::Step = Config::stepFinFailed;
    frame();
    // Hidden shows here as the plane standing exactly at the origin.
    EXPECT_EQ(plane.transform().position(), sl::Vec3(0, 0, 0)) << "a failed race hides the shadow";
}

TEST(Param2Point, BearingFromOnePointToAnother) {
    struct Case {
        sl::Vec3 d;
        float initAngle, angleXZ, angleXY;
    };
    // The bearing is measured from +z towards +x, and initAngle is subtracted: in the sixth row 90
    // - 100 = -10. The last row has no horizontal part, so both angles stay 0 although the point
    // is straight above.
    const Case cases[] = {
        {{-1, 0, 0}, 0, -90, 0},    // bearing 270, then −360
        {{1, 0, 0}, 0, 90, 0},
        {{0, 0, 1}, 0, 0, 0},
        {{0, 0, -1}, 0, 180, 0},    // straight behind: 180, not wrapped
        {{0, 0, -1}, -10, -170, 0},  // 190 wraps to −170
        {{1, 1, 0}, 100, -10, -45},  // above: negative elevation
        {{0, 5, 0}, 0, 0, 0},        // straight above: no bearing at all
    };
    for (const Case& c : cases) {
        Param2Point p;
        // Starting from a point other than the origin shows that only the difference between the
        // two points counts.
        p.calculParam({2, 3, 4}, sl::Vec3(2, 3, 4) + c.d, c.initAngle);
        EXPECT_NEAR(p.angleXZ, c.angleXZ, 1e-3f) << c.d.x << "," << c.d.y << "," << c.d.z;
        EXPECT_NEAR(p.angleXY, c.angleXY, 1e-3f);
    }
    Param2Point p;
    p.calculParam({0, 0, 0}, {3, -7, 4}, 0);
    // The distance is the largest single component by size, |-7| = 7, and not the length of the
    // vector, which would be about 8.6.
    EXPECT_FLOAT_EQ(p.maxDistance(), 7);
}

TEST_F(EffectsTest, LevelOfDetailSwitchLeavesTheObjectsAloneForTheStateItIsIn) {
    sl::GameObject& holder = scene().createObject("Tree");
    auto& lod = holder.addComponent<BillboardOne>();
    sl::GameObject& mesh = scene().createObject("Mesh", &holder.transform());
    sl::GameObject& card = scene().createObject("Card", &holder.transform());
    lod.theMesh = &mesh;
    lod.theBB = &card;
    lod.SetMESH();
    EXPECT_TRUE(mesh.activeSelf());
    EXPECT_FALSE(card.activeSelf());
    mesh.setActive(false);  // someone else hid it
    lod.SetMESH();
    // The switch compares the request with its remembered state and does not look at the objects,
    // so the outside change stays.
    EXPECT_FALSE(mesh.activeSelf()) << "a request for the current state does nothing";
    lod.SetBB();
    EXPECT_EQ(lod.state, BillboardOne::kBillboard);
    EXPECT_TRUE(card.activeSelf());
    lod.SetNO();
    EXPECT_FALSE(card.activeSelf());
    EXPECT_FALSE(mesh.activeSelf());
}

TEST_F(EffectsTest, DebugPanelFlipsTheTerrainShaderAndTheWater) {
    sl::GameObject& terrain = scene().createObject("Terrain");
    auto& renderer = terrain.addComponent<sl::MeshRenderer>();
    renderer.setSharedMaterial(std::make_shared<sl::Material>(sl::ShaderKind::VertexLit));
    sl::GameObject& water = scene().createObject("Water");
    sl::GameObject& panel = scene().createObject("Debug");
    auto& debug = panel.addComponent<DebugMaterial>();
    debug.terrain = &terrain;
    debug.water = &water;
    debug.FlipTerrain();
    EXPECT_EQ(renderer.sharedMaterial()->shader, sl::ShaderKind::Lit) << "specular after the first press";
    debug.FlipTerrain();
    EXPECT_EQ(renderer.sharedMaterial()->shader, sl::ShaderKind::VertexLit);
    debug.FlipWater();
    // Nothing had switched the water off, so the first press asks for it to be shown and does not
    // just invert what it finds.
    EXPECT_TRUE(water.activeSelf()) << "shown after the first press";
    debug.FlipWater();
    EXPECT_FALSE(water.activeSelf());
    debug.FlipBuilding();  // no building: nothing to flip, nothing breaks
    // The flag changes even though no building is set.
    EXPECT_TRUE(debug.buildingSpecular);
}

}  // namespace
