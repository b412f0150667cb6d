// The game camera: follow from behind, view swing and spring-back, wall pull-in, focus
// switches, the detach shot with its time-scale changes and the winning shot.
#include "tests/game/GameTest.h"

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/camera/CameraMove.h"
#include "game/vehicle/CarPhysics.h"

namespace {

// Drives a CameraMove component frame by frame in a headless engine and checks where the camera
// ends up, how it changes target and what it does to the time scale. The fixture builds the
// camera, a car, a character with hips and a controls object, and publishes the character and the
// controls through Config. A test then picks a target with ChangeControlFocus, advances time with
// frame() or run() and reads the component's fields and transform. Config and the log's quiet flag
// outlive a single test, so they are put back at the end.
sl::Vec3 flat(sl::Vec3 v) { return {v.x, 0, v.z}; }

struct CameraMoveTest : GameTest {
    CameraMoveTest() {
        // Must come first: the engine is null until launch(), and scene() dereferences it.
        launch();
        sl::Log::setQuiet(true);
        engine->addSystem(std::make_unique<sl::PhysicsWorld>(*engine));

        sl::GameObject& cam = scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<sl::Camera>();
        move = &cam.addComponent<CameraMove>();

        car = &scene().createObject("Player");
        car->addComponent<CarPhysics>();
        car->transform().setPosition({10, 2, 20});

        character = &scene().createObject("Character");
        character->transform().setPosition({14, 2, 20});
        sl::GameObject& model = scene().createObject("Model", &character->transform());
        // The ragdoll focus is expected to land on this transform, two levels below the object
        // handed to Config, and not on the character's root.
        hips = &scene().createObject("Hips", &model.transform());
        hips->transform().setLocalPosition({0, 0.9f, 0});
        Config::MyCharacterGO = character;

        controls = &scene().createObject("AllControl");
        Config::AllControl = controls;
    }
    // The quiet flag is process-wide and no line of resetProcessState() sets it, so it is cleared
    // here. This runs before the base destructor, so logging is back on while the engine is torn
    // down.
    ~CameraMoveTest() override { sl::Log::setQuiet(false); }

    /// The camera attached to the car and settled behind it, the view swing sprung back.
    void settleOnCar(float heading = 0) {
        // The heading is set before the focus switch, and init makes the switch take effect even
        // when the car already is the target, so a test can call this repeatedly. The 12 s are 600
        // frames.
        car->transform().setEulerAngles({0, heading, 0});
        move->ChangeControlFocus(PlayerControlEnum::Car, true);
        run(12);
    }
    sl::Vec3 cameraPos() const { return move->transform().position(); }
    /// Horizontal distance between the camera and the point it aims at.
    float flatDistanceToAim() const { return glm::length(flat(cameraPos() - move->targetPosition)); }

    // Borrowed pointers: the scene owns the objects, so each is valid only while its object lives.
    // After a test destroys the camera object, move and camera must not be used again.
    CameraMove* move = nullptr;
    sl::Camera* camera = nullptr;
    sl::GameObject* car = nullptr;
    sl::GameObject* character = nullptr;
    sl::GameObject* hips = nullptr;
    sl::GameObject* controls = nullptr;
};

TEST_F(CameraMoveTest, RegistersItselfAndWaitsWithoutTarget) {
    EXPECT_EQ(Config::cameraMove.get(), move);
    const sl::Vec3 before = cameraPos();
    run(0.5);
    EXPECT_EQ(cameraPos(), before) << "no focus yet: the camera does not move";
}

TEST_F(CameraMoveTest, EndsBehindAMovingCarWhateverItsHeading) {
    for (float heading : {0.0f, 90.0f, 200.0f, -135.0f}) {
        SCOPED_TRACE(heading);
        settleOnCar(heading);
        // Drive straight on at 15 m/s for 4 s.
        for (int i = 0; i < 200; ++i) {
            car->transform().translate({0, 0, 15 * 0.02f}, sl::Space::Self);
            frame();
        }
        const sl::Transform& t = car->transform();
        // Height is dropped because the camera sits above the car; only the compass direction from
        // car to camera counts. A dot product below -0.999 with the car's forward keeps it within
        // about 2.6 degrees of straight behind.
        const sl::Vec3 behind = glm::normalize(flat(cameraPos() - t.position()));
        EXPECT_LT(glm::dot(behind, glm::normalize(flat(t.forward()))), -0.999f);
        EXPECT_GT(cameraPos().y, t.position().y + move->CAR_VectorUP) << "above the aim point";
        EXPECT_NEAR(glm::length(cameraPos() - move->targetPosition), move->CAR_DistanceDefault, 0.5f);
        const sl::Vec3 toAim = glm::normalize(move->targetPosition - cameraPos());
        EXPECT_GT(glm::dot(move->transform().forward(), toAim), 0.9999f) << "looks at the car";
    }
}

TEST_F(CameraMoveTest, ViewSwingSpringsBackAndSnapsToZero) {
    settleOnCar();
    ASSERT_EQ(move->rotateView, sl::Vec3(0)) << "the opening swing has sprung back";
    ASSERT_FALSE(move->isRotation);

    // A drag: the swing holds while the player keeps the view.
    move->setResetView(false);
    move->setRotate({4, 60, 0});
    run(1);
    // One second is ample to notice a leak: at the 140 degrees per second allowed below, 60
    // degrees would be gone in about 0.43 s.
    EXPECT_EQ(move->rotateView, sl::Vec3(4, 60, 0));

    // Released: it moves back without overshoot and lands exactly on zero.
    move->setResetView(true);
    float lastYaw = move->rotateView.y;
    bool snapped = false;
    for (int i = 0; i < 200 && !snapped; ++i) {
        frame();
        const float yaw = move->rotateView.y;
        EXPECT_LE(yaw, lastYaw);
        EXPECT_GE(yaw, 0.0f);
        EXPECT_LE(lastYaw - yaw, 140 * 0.02f + 1e-3f) << "at most 140 degrees per second";
        if (!move->isRotation) {
            snapped = true;
            // lastYaw still holds the value of the frame before, since it is updated below, so
            // this measures the size of the final jump to zero.
            EXPECT_LE(std::fabs(lastYaw), 0.1f) << "snapped only once within a tenth of a degree";
        }
        lastYaw = yaw;
    }
    ASSERT_TRUE(snapped);
    EXPECT_EQ(move->rotateView, sl::Vec3(0));
}

TEST_F(CameraMoveTest, SwingIsClampedInPitchAndOnlyForTheCar) {
    settleOnCar();
    move->setResetView(false);
    move->setRotate({100, 10, 0});
    // CAR_minAngle carries both pitch limits: y is the upper one and x the lower.
    EXPECT_EQ(move->rotateView.x, move->CAR_minAngle.y);
    move->setRotate({-300, 0, 0});
    EXPECT_EQ(move->rotateView.x, move->CAR_minAngle.x);
    // setRotate adds to the swing instead of replacing it: yaw 10 plus the second call's 0 stays
    // 10, while the pitch is clamped on its own.
    EXPECT_EQ(move->rotateView.y, 10);

    move->ChangeControlFocus(PlayerControlEnum::Character, false);
    const sl::Vec3 before = move->rotateView;
    move->setRotate({5, 5, 0});
    EXPECT_EQ(move->rotateView, before) << "on foot the view does not swing";
}

TEST_F(CameraMoveTest, WallPullsTheCameraInAndItEasesBackOnceClear) {
    settleOnCar();
    ASSERT_NEAR(move->distance, move->CAR_DistanceDefault, 1e-3f);

    // A wall 3 m behind the car, across the camera's line.
    sl::GameObject& wall = scene().createObject("Wall");
    // At heading 0 the camera is on the -z side. The wall is 0.2 m thick and centred 3 m back,
    // which puts its near face at 2.9 m.
    wall.transform().setPosition(car->transform().position() + sl::Vec3(0, 0, -3));
    wall.addComponent<sl::BoxCollider>().setSize({10, 10, 0.2f});

    struct Case {
        int layer;
        bool pullsIn;
    };
    for (Case c : {Case{0, false}, Case{9, true}, Case{14, true}, Case{15, true}}) {
        SCOPED_TRACE(c.layer);
        wall.setLayer(c.layer);
        wall.setActive(true);
        run(0.04);  // the world takes a layer change at its next step
        if (!c.pullsIn) {
            EXPECT_NEAR(move->distance, move->CAR_DistanceDefault, 1e-3f);
            continue;
        }
        // The sphere (0.35 m) touches the wall's face 2.9 m behind the car.
        EXPECT_LT(move->distance, 3.0f);
        // The sphere's centre stops about 2.9 - 0.35 = 2.55 m back horizontally, a little more
        // along the sloping line to the camera, which the bounds of 2 m and 3 m enclose.
        EXPECT_GT(move->distance, 2.0f);
        const sl::Vec3 expected = move->targetPosition + move->direction * move->distance;
        EXPECT_NEAR(glm::length(cameraPos() - expected), 0, 1e-4f) << "placed at the hit, height included";

        wall.setActive(false);
        float previous = move->distance;
        frame();
        // Each frame closes 6 * 0.02 = 12% of the gap to goalDistance. From 2.6 m toward 5.6 m the
        // first step gives 2.6 + 3 * 0.12 = 2.96 m.
        EXPECT_NEAR(move->distance, previous + (move->goalDistance - previous) * 6 * 0.02f, 1e-4f);
        // 150 more frames, each keeping 88% of the gap, shrink 3 m to far below the 1 mm
        // tolerance.
        run(3);
        EXPECT_NEAR(move->distance, move->CAR_DistanceDefault, 1e-3f);
    }
}

TEST_F(CameraMoveTest, FocusSwitchCopiesTheTargetsTuning) {
    struct Case {
        PlayerControlEnum control;
        sl::GameObject* CameraMoveTest::*target;  // null member: no target
        float distance, vectorUp, changeSpeed;
    };
    // Order matters: the None row expects the car's numbers, because it clears the target but
    // leaves the last tuning in place, so it has to follow the Car row.
    const Case cases[] = {
        {PlayerControlEnum::Character, &CameraMoveTest::character, 4, 1.6f, 3},
        {PlayerControlEnum::Ragdoll, &CameraMoveTest::hips, 4, 0, 0.7f},
        {PlayerControlEnum::Car, &CameraMoveTest::car, 5.6f, 0.6f, 3},
        {PlayerControlEnum::None, nullptr, 5.6f, 0.6f, 3},  // keeps the last set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.control));
        move->ChangeControlFocus(c.control, false);
        EXPECT_EQ(Config::PlayerControl, c.control);
        sl::GameObject* expected = c.target ? this->*c.target : nullptr;
        EXPECT_EQ(move->target.get(), expected ? &expected->transform() : nullptr);
        EXPECT_FLOAT_EQ(move->goalDistance, c.distance);
        EXPECT_FLOAT_EQ(move->vectorUP, c.vectorUp);
        EXPECT_FLOAT_EQ(move->isPlayerTransition, c.changeSpeed) << "blends over the target's speed";
    }
}

TEST_F(CameraMoveTest, SameFocusAgainDoesNothingUnlessInit) {
    move->ChangeControlFocus(PlayerControlEnum::Car, true);
    run(2);
    // Zero means no blend is running, so a blend restarted by the repeated call below would show
    // up as a nonzero value.
    EXPECT_FLOAT_EQ(move->isPlayerTransition, 0);
    const float distance = move->distance;

    move->ChangeControlFocus(PlayerControlEnum::Car, false);
    EXPECT_FLOAT_EQ(move->isPlayerTransition, 0);
    EXPECT_FLOAT_EQ(move->distance, distance);

    // With init it jumps into place again.
    move->ChangeControlFocus(PlayerControlEnum::Car, true);
    EXPECT_FLOAT_EQ(move->distance, move->InitDistance);
    EXPECT_FLOAT_EQ(move->currentHeight, car->transform().position().y + move->InitHeight);
}

TEST_F(CameraMoveTest, FocusBlendsTheAimPointOverTheChangeSpeed) {
    settleOnCar();
    const sl::Vec3 carAim = move->targetPosition;
    move->ChangeControlFocus(PlayerControlEnum::Character, false);
    const sl::Vec3 charAim = character->transform().position() + sl::Vec3(0, move->CHAR_VectorUP, 0);
    auto covered = [&] {
        return glm::length(move->targetPosition - carAim) / glm::length(charAim - carAim);
    };
    frame();
    // With a change speed of 3 the first frame covers 0.02 / 3, about 0.7% of the way.
    EXPECT_NEAR(covered(), 0.02f / move->CHAR_cameraChangeSpeed, 1e-4f) << "the first step's share";
    run(0.2);
    EXPECT_LT(covered(), 0.9f) << "a blend, not a jump";
    run(3);
    EXPECT_NEAR(glm::length(move->targetPosition - charAim), 0, 1e-3f);
}

TEST_F(CameraMoveTest, ControlsAppearAfterTheFocusDelays) {
    struct Case {
        PlayerControlEnum control;
        SceneEnum scene;
        float shownAfter;  // < 0: never shown by the switch
    };
    const Case cases[] = {
        {PlayerControlEnum::Car, SceneEnum::Game, 3.5f},
        {PlayerControlEnum::Character, SceneEnum::Game, 1.9f + 3.5f},
        {PlayerControlEnum::Character, SceneEnum::Garage, -1},
        {PlayerControlEnum::Ragdoll, SceneEnum::Game, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.control));
        // Drops delayed calls still queued by the previous case, which could otherwise show the
        // controls during this one.
        move->cancelInvoke();
        controls->setActive(false);
        Config::SCENE = c.scene;
        // Init is needed here: two neighbouring rows use Character, and repeating a focus without
        // init does nothing.
        move->ChangeControlFocus(c.control, true);
        // A row that expects no controls is watched for about 6 s, longer than the longest delay
        // of 1.9 + 3.5 = 5.4 s.
        const float last = c.shownAfter < 0 ? 6 : c.shownAfter;
        // Brackets the moment from both sides: for the car, hidden at 3.4 s and shown at 3.6 s.
        run(last - 0.1);
        EXPECT_FALSE(controls->activeSelf());
        run(0.2);
        EXPECT_EQ(controls->activeSelf(), c.shownAfter >= 0);
    }
}

TEST_F(CameraMoveTest, LostRaceFreezesTheViewOnlyWhileDriving) {
    struct Case {
        PlayerControlEnum control;
        int step;
        bool follows;
    };
    const Case cases[] = {
        {PlayerControlEnum::Car, Config::stepFinFailed, false},
        {PlayerControlEnum::Character, Config::stepFinFailed, true},
        {PlayerControlEnum::Car, Config::stepInGame, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.control));
        move->ChangeControlFocus(c.control, true);
        run(8);
        Config::Step = c.step;
        sl::GameObject* followed = c.control == PlayerControlEnum::Car ? car : character;
        const sl::Vec3 before = cameraPos();
        followed->transform().translate({0, 0, 5});
        run(0.5);
        EXPECT_EQ(cameraPos() != before, c.follows);
        Config::Step = Config::stepRotation;
    }
}

TEST_F(CameraMoveTest, DetachShotSlowsTimeAndAlwaysRestoresIt) {
    struct Case {
        bool slowMotion;
        float lowestScale;
    };
    for (Case c : {Case{true, 0.3f}, Case{false, 1.0f}}) {
        SCOPED_TRACE(c.slowMotion);
        settleOnCar();
        const sl::Vec3 start = car->transform().position() + sl::Vec3(3, 2, 10);
        move->DecrocheAndGo(start, 20, 2, c.slowMotion);
        EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
        // A second trigger while the shot runs is ignored.
        move->DecrocheAndGo(start + sl::Vec3(50, 0, 0), 99, 10, true);

        float lowest = 1, lastScale = 1;
        bool roseAgain = false;
        const double startTime = engine->time().time();
        // 400 frames are 8 s unscaled. A 2 s shot at a constant 0.3 would need 2 / 0.3 = 6.7 s, so
        // the limit leaves room.
        for (int i = 0; i < 400 && move->isDecroching; ++i) {
            frame();
            sl::Time& t = engine->time();
            lowest = std::min(lowest, t.timeScale());
            roseAgain = roseAgain || t.timeScale() > lastScale;
            lastScale = t.timeScale();
            EXPECT_NEAR(t.fixedDeltaTime(), t.timeScale() * 0.02f, 1e-6f);
            EXPECT_GE(t.timeScale(), 0.3f);
        }
        EXPECT_FALSE(move->isDecroching);
        EXPECT_NEAR(engine->time().time() - startTime, 2, 0.03) << "the shot lasts its game seconds, not the ignored 10";
        EXPECT_NEAR(lowest, c.lowestScale, 1e-4f);
        EXPECT_EQ(roseAgain, c.slowMotion) << "slow motion climbs back within the shot";
        EXPECT_EQ(engine->time().timeScale(), 1.0f);
        EXPECT_EQ(engine->time().fixedDeltaTime(), 0.02f);
        EXPECT_EQ(camera->fieldOfView, 60);
    }
}

TEST_F(CameraMoveTest, DetachShotFliesAlongTheCarsHeadingLookingAtIt) {
    settleOnCar(90);
    const sl::Vec3 start = car->transform().position() + sl::Vec3(5, 3, 5);
    move->DecrocheAndGo(start, 20, 2, false);
    run(0.5);
    const sl::Vec3 flown = cameraPos() - start;
    EXPECT_NEAR(flown.x, 20 * 0.5f, 0.05f) << "heading 90: along +X";
    EXPECT_NEAR(flown.z, 0, 1e-3f);
    const sl::Vec3 toAim = glm::normalize(move->targetPosition - cameraPos());
    EXPECT_GT(glm::dot(move->transform().forward(), toAim), 0.9999f);
    EXPECT_GT(camera->fieldOfView, 40);
    EXPECT_LE(camera->fieldOfView, 60);
}

TEST_F(CameraMoveTest, DestroyedMidShotLeavesNoSlowMotion) {
    settleOnCar();
    move->DecrocheAndGo(cameraPos(), 20, 2, true);
    run(0.4);
    // Proves slow motion was in force; otherwise the checks after the destruction would pass
    // without testing anything.
    ASSERT_LT(engine->time().timeScale(), 1.0f);
    scene().destroy(move->gameObject());
    frame();
    EXPECT_EQ(engine->time().timeScale(), 1.0f);
    EXPECT_EQ(engine->time().fixedDeltaTime(), 0.02f);
}

TEST_F(CameraMoveTest, WinningShotHoldsStillAndShowsTheEffectAfterOneSecond) {
    sl::GameObject& effects = scene().createObject("CameEffect");
    sl::GameObject& fireworks = scene().createObject("Fireworks", &effects.transform());
    fireworks.setActive(false);
    move->CameEffect = &effects;
    settleOnCar();

    Config::Step = Config::stepWinMission;
    move->SetWinningCam();
    sl::Vec3 followed;
    for (int i = 0; i < 55; ++i) {  // 1.1 s, the car rolling on
        // Frame 40 is 0.8 s after the call, still inside the following second; its position is
        // compared with the held one later.
        if (i == 40) {
            followed = cameraPos();
            EXPECT_FALSE(fireworks.activeSelf()) << "no effect in the first second";
        }
        car->transform().translate({0, 0, 0.2f});
        frame();
    }
    EXPECT_TRUE(move->isWinning);
    EXPECT_TRUE(fireworks.activeSelf());
    const sl::Vec3 held = cameraPos();
    car->transform().translate({0, 0, 10});
    run(1);
    EXPECT_EQ(cameraPos(), held);
    EXPECT_NE(held, followed) << "it kept following for the first second";
    EXPECT_GT(move->countWinning, 0.9f);
}

}  // namespace
