// CarPhysics on the engine's vehicle controller: registration, commands, caps, the airborne
// lift, the speed trail, the car-entry status, reset and repair, water and the entry colliders.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/Config.h"
#include "game/vehicle/DestructableCarPart.h"
#include "tests/game/vehicle/CarTest.h"

#include "game/camera/CameraMove.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kGravity = 9.81f;
const sl::Vec3 kHigh{0, 100, 0};  // far above everything: free fall

using CarPhysicsTest = CarTest;

TEST_F(CarPhysicsTest, CreationRegistersTheCarAndPreparesItsParts) {
    sl::GameObject& cam = scene().createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<sl::Camera>();
    CameraMove& follow = cam.addComponent<CameraMove>();
    spawnCar();
    EXPECT_EQ(Config::MyPlayer.get(), car);
    ASSERT_TRUE(car->SpeedTrail);
    EXPECT_FALSE(car->SpeedTrail->emissionEnabled);
    EXPECT_FALSE(car->isSpeedTrailActive);
    EXPECT_FALSE(vehicle().exhaustFlame);  // the prefab switches it on
    EXPECT_FLOAT_EQ(car->goalMaxSpeed, 180);
    EXPECT_FLOAT_EQ(car->maximumBrideSpeed, 0);  // until a race sets it
    EXPECT_NEAR(car->rotationSteer.x, 20, 1e-3);
    EXPECT_NEAR(car->rotationSteer.z, 0, 1e-3);
    EXPECT_EQ(car->colCharacterInterractiveCar.size(), 2u);
    EXPECT_EQ(car->myCameraMove.get(), &follow);

    // A second car (a new scene, a garage choice) takes the registry over.
    CarPhysics* firstCar = car;
    spawnCar({10, 0.05f, 0});
    EXPECT_EQ(Config::MyPlayer.get(), car);
    EXPECT_NE(car, firstCar);
    scene().destroyImmediate(*carObject);
    EXPECT_FALSE(Config::MyPlayer);  // gone, not dangling
}

TEST_F(CarPhysicsTest, StartPutsOnTheStoredWheelSetOfTheSelectedCar) {
    struct Case {
        const char* what;
        int carId;         // -100: key absent
        int tireOf;        // car whose "-tire" key is written
        int tire;          // -100: key absent
        int expectedSet;
    };
    const Case cases[] = {
        {"fresh install", -100, 0, -100, 0},
        {"car 3 on tire 2", 3, 3, 2, 2},
        {"another car's tire does not count", 3, 4, 5, 0},
        {"car-id above 10 reads car 10", 14, 10, 5, 5},
        {"tire above 5 reads 5", 0, 0, 9, 5},
        {"negative values read 0", -2, 0, -1, 0},
    };
    sl::Log::setQuiet(true);  // out-of-range values are reported
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs().deleteAll();
        if (c.carId != -100) prefs().setInt("car-id", c.carId);
        if (c.tire != -100) prefs().setInt("car" + std::to_string(c.tireOf) + "-tire", c.tire);
        spawnCar();
        EXPECT_EQ(vehicle().wheelSet(), -1);  // not before start
        frame();
        EXPECT_EQ(vehicle().wheelSet(), c.expectedSet);
        scene().destroyImmediate(*carObject);
    }
    sl::Log::setQuiet(false);
}

TEST_F(CarPhysicsTest, SpeedIsTheVelocityAlongTheCarsForwardAxis) {
    struct Case {
        sl::Vec3 velocity;
        float yaw;
        float speed;
        float speed01;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0, 10, 1 / 3.0f},
        {{0, 0, -12}, 0, -12, 0.4f},  // reversing reads negative, Speed01 stays positive
        {{0, 0, 45}, 0, 45, 1},       // Speed01 saturates at 30 m/s
        {{6, 0, 0}, 0, 0, 0},         // sliding sideways is no forward speed
        {{6, 0, 0}, 90, 6, 0.2f},     // facing +X
        {{3, 0, 4}, 0, 4, 4 / 30.0f},
    };
    spawnCar(kHigh);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        carObject->transform().setPositionAndRotation(kHigh, sl::angleAxis(c.yaw, {0, 1, 0}));
        body().setVelocity(c.velocity);
        body().setAngularVelocity({0, 0, 0});
        frame();  // falling changes only the vertical velocity
        EXPECT_NEAR(car->Speed, c.speed, 1e-3);
        EXPECT_NEAR(car->Speed01, c.speed01, 1e-4);
    }
}

TEST_F(CarPhysicsTest, DriveCommandSetsThrottleBrakeAndTheDragRule) {
    struct Case {
        bool grounded;
        float force;
        float brake;
        float drag;
    };
    const Case cases[] = {
        {true, 0, 0, 0.2f},          // coasting on the ground slows the car
        {true, 1, 0, 0.05f},
        {true, -1, 1, 0.05f},        // braking on the ground is the brakes' job
        {true, 0.3f, 0, 0.05f},
        {false, 0, 0, 0.05f},        // coasting in the air keeps the car flying
        {false, -0.1f, 0.1f, 0.05f},  // not below -0.1
        {false, -0.5f, 0.5f, 0.2f},   // pulling back in the air slows it
        {false, 1, 0, 0.05f},
    };
    spawnCar();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "grounded " << c.grounded << " force " << c.force);
        car->isGrounded = c.grounded;
        car->InputMotor(c.force);
        EXPECT_FLOAT_EQ(vehicle().throttle, c.force);
        EXPECT_FLOAT_EQ(vehicle().brake, c.brake);
        EXPECT_FLOAT_EQ(body().drag(), c.drag);
    }
}

TEST_F(CarPhysicsTest, SteeringIsClampedAndTheWheelModelFollowsSmoothly) {
    spawnCar();
    frame();  // the commands use the frame time
    sl::Transform& wheel = car->SteerModel->transform();
    const struct {
        float force;
        float input;
        float current;  // lerp by 0.02 × 6 = 12% of the gap per call
    } calls[] = {{1, 1, 0.12f}, {3, 1, 0.2256f}, {-2, -1, 0.2256f - 1.2256f * 0.12f}, {0, 0, 0.0691f}};
    for (const auto& c : calls) {
        car->InputSteer(c.force);
        EXPECT_FLOAT_EQ(vehicle().steering, c.input);
        EXPECT_FLOAT_EQ(car->goalSteer, c.input);
        EXPECT_NEAR(car->InputGetSteer(), c.current, 1e-4);
        // Rolled by -110° at full lock about its own axis; the rest tilt is kept.
        sl::Quat expected = sl::quatFromEuler({20, 0, c.current * -110});
        for (sl::Vec3 axis : {sl::Vec3(1, 0, 0), sl::Vec3(0, 1, 0)})
            EXPECT_LT(glm::length(wheel.localRotation() * axis - expected * axis), 1e-4f);
    }
}

TEST_F(CarPhysicsTest, ResetStopsTheCommandsAndHoldsTheCar) {
    spawnCar();
    frame();
    sl::Random::seed(7);
    for (bool turn : {false, true, true, true, true}) {
        car->InputMotor(1);
        car->InputSteer(1);
        car->InputBreak(0);
        car->DontAllege = true;
        car->InputReset(turn);
        EXPECT_FLOAT_EQ(vehicle().throttle, 0);
        EXPECT_FLOAT_EQ(vehicle().brake, 0);
        EXPECT_FLOAT_EQ(vehicle().handbrake, 1);
        EXPECT_FALSE(car->DontAllege);
        EXPECT_FLOAT_EQ(std::abs(car->goalSteer), turn ? 0.05f : 0.0f);
    }
    // Handing control back releases the handbrake; taking it away resets.
    car->InputChangeControl(true);
    EXPECT_FLOAT_EQ(vehicle().handbrake, 0);
    car->InputMotor(1);
    car->InputChangeControl(false);
    EXPECT_FLOAT_EQ(vehicle().throttle, 0);
    EXPECT_FLOAT_EQ(vehicle().handbrake, 1);
    EXPECT_FLOAT_EQ(car->goalSteer, 0);
}

TEST_F(CarPhysicsTest, CheckpointCapsAndTheGameGearing) {
    struct Case {
        const char* call;
        float arg;
        float cap;       // goalMaxSpeed and maximumBrideSpeed
        float topSpeed;  // the controller's gearing
    };
    // In order: each call starts from the state the previous one left.
    const Case cases[] = {
        {"custom", 180, 180, 210},  // lowers the cap, gearing untouched
        {"custom", 260, 260, 260},  // raises the gearing with it
        {"custom", 180, 180, 260},  // a lower cap leaves the raised gearing
        {"default", 0, 180, 210},
        {"custom", 210, 210, 210},  // 210 is not above the game's gearing
        {"custom", 140, 140, 210},
    };
    spawnCar();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.call << " " << c.arg);
        vehicle().boost = 2.5f;
        if (std::string(c.call) == "custom")
            car->SetCustomMaxspeed(c.arg);
        else
            car->SetDefaultMaxspeed();
        EXPECT_FLOAT_EQ(car->goalMaxSpeed, c.cap);
        EXPECT_FLOAT_EQ(car->maximumBrideSpeed, c.cap);
        EXPECT_FLOAT_EQ(vehicle().topSpeed, c.topSpeed);
        EXPECT_FLOAT_EQ(car->GetRealMaxspeed(), c.topSpeed);
        EXPECT_FLOAT_EQ(vehicle().boost, 1);  // any boost in force ends
    }
    car->SetRealMaxspeed(300);
    EXPECT_FLOAT_EQ(vehicle().topSpeed, 300);
}

TEST_F(CarPhysicsTest, BoostRaisesTheGoalCapAndTheCapInForceFollowsGradually) {
    spawnCar(kHigh);
    body().setUseGravity(true);
    car->SetCustomMaxspeed(200);
    frame();
    ASSERT_FLOAT_EQ(vehicle().maxSpeed, 180 + 20 * 0.01f);
    vehicle().maxSpeed = 200;

    car->InputNos(true);
    EXPECT_TRUE(car->wantToUseNos);
    EXPECT_FLOAT_EQ(vehicle().boost, 2.5f);
    EXPECT_FLOAT_EQ(car->goalMaxSpeed, 270);
    // Each frame the cap closes frame time × 0.5 of the gap: 1% at 50 frames per second.
    frame();
    EXPECT_NEAR(vehicle().maxSpeed, 200.7f, 1e-3);
    run(2);
    EXPECT_NEAR(vehicle().maxSpeed, 270 - 70 * std::pow(0.99f, 101.0f), 0.01);

    float boosted = vehicle().maxSpeed;
    car->InputNos(false);
    EXPECT_FALSE(car->wantToUseNos);
    EXPECT_FLOAT_EQ(vehicle().boost, 1);
    EXPECT_FLOAT_EQ(car->goalMaxSpeed, 200);
    frame();  // a lowered cap slows the car gradually too
    EXPECT_NEAR(vehicle().maxSpeed, boosted - (boosted - 200) * 0.01f, 1e-3);
}

TEST_F(CarPhysicsTest, TaggedVolumesDoubleTheCapAndSwitchTheLiftOff) {
    ground();
    spawnCar();
    car->SetDefaultMaxspeed();
    run(0.5);
    sl::GameObject& lift = volume("DontAllege", {0, 1, 0}, {6, 4, 8});
    frame();
    EXPECT_TRUE(car->DontAllege);
    lift.transform().setPosition({0, 1, 50});
    frame();
    EXPECT_FALSE(car->DontAllege);

    volume("Speed", {0, 1, 0}, {6, 4, 8});
    frame();
    EXPECT_FLOAT_EQ(car->goalMaxSpeed, 360);
    // The zone's cap stands until the next boost change.
    car->InputNos(false);
    EXPECT_FLOAT_EQ(car->goalMaxSpeed, 180);
}

// Free mode's parked cars have no checkpoint cap: the strip and the boost scale the car's own
// cap, never a cap of 0 that would stop the car on the strip.
TEST_F(CarPhysicsTest, WithoutACheckpointCapTheStripAndTheBoostScaleTheCarsOwnCap) {
    ground();
    spawnCar();
    ASSERT_FLOAT_EQ(car->maximumBrideSpeed, 0);
    run(0.5);
    volume("Speed", {0, 1, 0}, {6, 4, 8});
    frame();
    EXPECT_FLOAT_EQ(car->goalMaxSpeed, 360);
    car->InputNos(true);
    EXPECT_FLOAT_EQ(car->goalMaxSpeed, 180 * 1.35f);
    car->InputNos(false);
    EXPECT_FLOAT_EQ(car->goalMaxSpeed, 180);
}

// ---- In the air -----------------------------------------------------------------------------

TEST_F(CarPhysicsTest, ThreeWheelsOnTheGroundCountAsGrounded) {
    struct Case {
        int wheelsOff;  // wheels that no longer see the ground, from the front left
        bool grounded;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wheelsOff);
        Config::Step = Config::stepRotation;
        sl::GameObject& floor = ground();
        spawnCar();
        run(1);
        Config::Step = Config::stepInGame;
        car->countAllegeCar = 1;
        auto wheels = vehicle().wheels();
        for (int i = 0; i < c.wheelsOff; ++i) wheels[size_t(i)]->layerMask = ~(1u << kGroundLayer);
        frame(); // the wheels look again in this step; the car counts them in the next
        frame();
        EXPECT_EQ(car->isGrounded, c.grounded);
        EXPECT_FLOAT_EQ(car->countAllegeCar, c.grounded ? 1 : 0);
        scene().destroyImmediate(*carObject);
        scene().destroyImmediate(floor);
    }
}

TEST_F(CarPhysicsTest, SkidMarksNeverJoinAcrossAnAirborneStep) {
    // The rear wheels slide on their locked tyres; with the front ones off the ground the car
    // counts as airborne, so every step's mark starts a strip of its own, lift or no lift.
    struct Case {
        int wheelsOff;
        bool dontAllege;
        bool joined;
    };
    const Case cases[] = {{0, false, true}, {2, false, false}, {2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wheelsOff << " off, DontAllege " << c.dontAllege);
        Config::Step = Config::stepRotation;
        sl::GameObject& floor = ground();
        spawnCar();
        run(1);
        Config::Step = Config::stepInGame;
        car->DontAllege = c.dontAllege;
        auto wheels = vehicle().wheels();
        for (int i = 0; i < c.wheelsOff; ++i) wheels[size_t(i)]->layerMask = ~(1u << kGroundLayer);
        car->InputBreak(1);
        body().setVelocity({0, 0, 12});
        run(0.2);
        size_t strips = vehicle().skidMarks().strips().size();
        if (c.joined)
            EXPECT_LE(strips, 4u);
        else
            EXPECT_GE(strips, 10u);
        scene().destroyImmediate(*carObject);
        scene().destroyImmediate(floor);
    }
}

TEST_F(CarPhysicsTest, AirborneLiftByStepCodeLandingCountAndLiftZone) {
    struct Case {
        const char* what;
        int step;
        float countAllege;
        bool dontAllege;
        float lift;       // m/s² upward
        bool noseUp;      // lifted ahead of the centre of mass
        bool isGrounded;  // afterwards
        float countAfter;
    };
    const Case cases[] = {
        {"first step after landing", Config::stepInGame, 1, false, 4, true, false, 0},
        {"later steps", Config::stepInGame, 0, false, 4, false, false, 0},
        {"inside a DontAllege volume", Config::stepInGame, 1, true, 0, false, false, 0},
        {"not in play", Config::stepInGameButNotReady, 0, false, 0, false, true, 1},
        {"paused", Config::stepPause, 1, false, 0, false, true, 1},
    };
    spawnCar(kHigh);
    frame();  // the controller puts the centre of mass on its marker
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(kHigh);
        Config::Step = c.step;
        car->isGrounded = false;
        car->countAllegeCar = c.countAllege;
        car->DontAllege = c.dontAllege;
        frame();
        sl::Vec3 v = body().velocity();
        EXPECT_NEAR(v.y / kDt, -kGravity + c.lift, 0.02);
        float noseRise = carObject->transform().forward().y;
        if (c.noseUp)
            EXPECT_GT(noseRise, 3e-4f);
        else
            EXPECT_NEAR(noseRise, 0, 1e-5);
        EXPECT_EQ(car->isGrounded, c.isGrounded);
        EXPECT_FLOAT_EQ(car->countAllegeCar, c.countAfter);
    }
}

TEST_F(CarPhysicsTest, LandingArmsTheNoseLiftForTheNextJump) {
    ground();
    Config::Step = Config::stepInGame;
    spawnCar({0, 1.5f, 0});
    car->isGrounded = true;
    frame();
    EXPECT_FALSE(car->isGrounded);  // dropped from 1.5 m
    EXPECT_FLOAT_EQ(car->countAllegeCar, 0);
    run(1.5);
    EXPECT_TRUE(car->isGrounded);
    EXPECT_FLOAT_EQ(car->countAllegeCar, 1);

    // Off the edge: the nose is lifted once, then the lift moves to the centre of mass. The
    // wheels find out they are in the air during the first step; the car acts on the second.
    place({0, 30, 0});
    frame();
    EXPECT_LT(glm::length(body().angularVelocity()), 1e-3f);
    EXPECT_FLOAT_EQ(car->countAllegeCar, 1);
    frame();
    sl::Vec3 spin = body().angularVelocity();
    EXPECT_GT(std::abs(spin.x), 0.02f);
    EXPECT_FLOAT_EQ(car->countAllegeCar, 0);
    frame();
    EXPECT_NEAR(body().angularVelocity().x, spin.x, std::abs(spin.x) * 0.01f);
}

// ---- Per frame: speed trail and car-entry status ----------------------------------------------

TEST_F(CarPhysicsTest, SpeedTrailShowsAbove85PercentOfTheBoostedDefaultCap) {
    // 180 km/h × 1.35 × 0.85 = 206.55 km/h
    struct Case {
        int quality;
        bool onBefore;
        float kmh;
        bool on;
    };
    const Case cases[] = {
        {0, false, 206, false}, {0, false, 207.5f, true}, {0, true, 207.5f, true},
        {0, true, 206, false},  {1, false, 250, true},    {0, true, -250, false},
        {-1, true, 250, false}, {-1, false, 250, false},
    };
    spawnCar(kHigh);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality << " at " << c.kmh);
        Config::Quality = c.quality;
        car->goalMaxSpeed = vehicle().maxSpeed = 1000;
        car->isSpeedTrailActive = c.onBefore;
        car->SpeedTrail->setEmissionEnabled(c.onBefore);
        place(kHigh, c.kmh);
        frame();
        EXPECT_EQ(car->isSpeedTrailActive, c.on);
        EXPECT_EQ(car->SpeedTrail->emissionEnabled, c.on);
    }
}

TEST_F(CarPhysicsTest, CarEntryStatusHasAGapBetween27And33Kmh) {
    struct Case {
        bool inAir;
        float kmh;
        PlayerControlEnum control;
        int before;
        int after;
    };
    const Case cases[] = {
        {false, 20, PlayerControlEnum::Car, 0, 2},
        {false, -20, PlayerControlEnum::Car, 0, 2},  // reversing slowly counts as slow
        {false, 40, PlayerControlEnum::Car, 2, 0},
        {false, 30, PlayerControlEnum::Car, 0, 0},   // between: the last status stands
        {false, 30, PlayerControlEnum::Car, 2, 2},
        {true, 20, PlayerControlEnum::Car, 0, 0},    // slow in the air is not stopped
        {true, 40, PlayerControlEnum::Car, 2, 0},
        {false, 20, PlayerControlEnum::Character, 0, 0},  // only while driving
    };
    ground();
    spawnCar();
    Config::Step = Config::stepInGame;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.inAir ? "air " : "ground ") << c.kmh);
        Config::PlayerControl = c.control;
        sl::Vec3 at = c.inAir ? kHigh : sl::Vec3(0, 0.05f, 0);
        place(at);
        run(0.1);  // the wheels find the ground (or not)
        place(at, c.kmh);
        car->lastCarEntryStatus = c.before;
        frame();
        EXPECT_EQ(car->isGrounded, !c.inAir);
        EXPECT_EQ(car->lastCarEntryStatus, c.after);
    }
}

// ---- Reset, repair, water, entry -------------------------------------------------------------

TEST_F(CarPhysicsTest, ResetAndRepareRebuildsTheCarAndItsBody) {
    ground();
    spawnCar();
    run(0.5);
    sl::GameObject& door = car->destructLeft[0]->gameObject();
    sl::GameObject& mirror = car->destructLeft[1]->gameObject();
    sl::Transform* doorHolder = door.transform().parent();
    const sl::Vec3 doorAt = door.transform().localPosition();
    EXPECT_FALSE(car->isDoorLeftDestroyed());
    for (auto* side : {&car->destructRight, &car->destructLeft})
        for (auto& part : *side) part->BreakOff(1);
    EXPECT_TRUE(car->isDoorLeftDestroyed());
    car->FailedWater();
    car->isGrounded = false;
    car->nbPlatformCol = 2;
    car->isMovingPlatform = true;
    run(1);

    car->ResetAndRepare();
    EXPECT_FALSE(car->isDoorLeftDestroyed());
    EXPECT_EQ(door.transform().parent(), doorHolder);
    EXPECT_NEAR(glm::length(door.transform().localPosition() - doorAt), 0, 1e-5);
    EXPECT_NEAR(door.transform().localEulerAngles().y, 0, 1e-3);  // no local rotation
    for (auto* side : {&car->destructRight, &car->destructLeft})
        for (auto& part : *side) {
            EXPECT_FALSE(part->isDestroyed);
            EXPECT_EQ(part->gameObject().getComponent<sl::RigidBody>(), nullptr);
        }
    EXPECT_EQ(door.getComponents<sl::BoxCollider>().size(), 0u);
    EXPECT_EQ(mirror.getComponents<sl::BoxCollider>().size(), 1u);  // its own one stays
    EXPECT_FALSE(vehicle().isEngineRunning());
    EXPECT_FLOAT_EQ(body().drag(), 0.05f);
    EXPECT_FLOAT_EQ(body().angularDrag(), 0.5f);
    EXPECT_TRUE(body().useGravity());
    EXPECT_TRUE(car->isGrounded);
    EXPECT_EQ(car->nbPlatformCol, 0);
    EXPECT_FALSE(car->isMovingPlatform);

    // The repaired parts ride with the car again.
    place({5, 3, 5});
    run(1);
    ASSERT_LT(carObject->transform().position().y, 1.0f);  // it fell and landed
    EXPECT_NEAR(glm::length(door.transform().position() - doorHolder->transformPoint(doorAt)), 0, 1e-3);
}

TEST_F(CarPhysicsTest, FailedWaterSinksAndTumblesTheCarWithASplash) {
    spawnCar(kHigh);
    frame();
    place(kHigh);
    sl::Random::seed(3);
    car->FailedWater();
    EXPECT_FALSE(body().useGravity());
    EXPECT_FLOAT_EQ(body().drag(), 3);
    EXPECT_FLOAT_EQ(body().angularDrag(), 0.8f);
    sl::GameObject* splash = scene().find("Splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_NEAR(glm::length(splash->transform().position() - kHigh), 0, 1e-3);
    frame();
    sl::Vec3 localSpin = glm::inverse(carObject->transform().rotation()) * body().angularVelocity();
    EXPECT_GT(std::abs(localSpin.x), 0.1f);
    EXPECT_GT(std::abs(localSpin.y), 0.05f);
    EXPECT_GT(std::abs(localSpin.z), 0.05f);
    // 1 m/s² down against drag 3 settles near a third of a metre per second.
    run(4);
    EXPECT_NEAR(body().velocity().y, -0.31f, 0.03f);
    EXPECT_LT(carObject->transform().position().y, kHigh.y - 0.5f);
}

TEST_F(CarPhysicsTest, FailedWaterWithoutASplashStillSinks) {
    sl::Log::setQuiet(true);
    for (const char* splash : {"", "effects/NoSuchSplash"}) {
        SCOPED_TRACE(splash);
        spawnCar(kHigh);
        car->heliSplash = splash;
        size_t objects = scene().objectCount();
        car->FailedWater();
        EXPECT_EQ(scene().objectCount(), objects);
        EXPECT_FALSE(body().useGravity());
        scene().destroyImmediate(*carObject);
    }
    sl::Log::setQuiet(false);
}

TEST_F(CarPhysicsTest, EntryCollidersAndEngineFollowTheCharacter) {
    spawnCar();
    ASSERT_EQ(car->colCharacterInterractiveCar.size(), 2u);
    for (bool on : {false, true, false}) {
        car->ActiveCollider(on);
        for (auto& c : car->colCharacterInterractiveCar) EXPECT_EQ(c->enabled(), on);
        car->InputStartEngine(on);
        EXPECT_EQ(vehicle().isEngineRunning(), on);
    }
    // A car without a door holder reads as having its door.
    car->DoorLeft = nullptr;
    EXPECT_FALSE(car->isDoorLeftDestroyed());
}

TEST_F(CarPhysicsTest, BreakOffThrowsThePartAndRepareTakesItBack) {
    ground();
    spawnCar();
    run(0.3);
    DestructableCarPart& bumper = *car->destructRight[0];
    sl::Transform* holder = bumper.transform().parent();
    EXPECT_EQ(bumper.parentInitial.get(), holder);
    bumper.Repare();  // on an intact part: nothing moves, nothing is removed
    EXPECT_EQ(bumper.transform().parent(), holder);
    EXPECT_NEAR(bumper.transform().localPosition().z, 2.1f, 1e-5);

    bumper.BreakOff(-1);
    EXPECT_TRUE(bumper.isDestroyed);
    EXPECT_EQ(bumper.transform().parent(), nullptr);
    EXPECT_EQ(bumper.gameObject().layer(), 8);
    sl::RigidBody* loose = bumper.gameObject().getComponent<sl::RigidBody>();
    ASSERT_NE(loose, nullptr);
    EXPECT_FLOAT_EQ(loose->mass(), 25);
    bumper.BreakOff(-1);  // already off
    EXPECT_EQ(bumper.gameObject().getComponents<sl::RigidBody>().size(), 1u);
    frame();
    EXPECT_GT(loose->velocity().y, 2);  // 190 N·s on 25 kg
    EXPECT_GT(std::abs(loose->angularVelocity().x), 0.5f);

    bumper.Repare();
    EXPECT_FALSE(bumper.isDestroyed);
    EXPECT_EQ(bumper.transform().parent(), holder);
    EXPECT_EQ(bumper.gameObject().getComponent<sl::RigidBody>(), nullptr);
    EXPECT_EQ(bumper.gameObject().getComponent<sl::BoxCollider>(), nullptr);
}

}  // namespace
