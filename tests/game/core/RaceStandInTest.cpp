// The race scene's stand-in start-up: the player drives the car, the camera follows it and
// play waits for the first input.
#include "tests/game/GameTest.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/VehicleController.h"
#include "game/camera/CameraMove.h"
#include "game/core/RaceStandIn.h"
#include "game/vehicle/CarPhysics.h"

namespace {

// Exercises RaceStandIn, which on its first frame moves the shared Config state to the waiting
// step, gives control to the car, aims the camera at it and copies the car's speed cap into
// CarPhysics. The fixture adds a physics world to the launched engine. The objects are created
// before the RaceStandIn component, so they are there to be found when it starts.
struct RaceStandInTest : GameTest {
    RaceStandInTest() {
        launch();
        sl::Log::setQuiet(true);
        engine->addSystem(std::make_unique<sl::PhysicsWorld>(*engine));
    }
    ~RaceStandInTest() override { sl::Log::setQuiet(false); }
};

TEST_F(RaceStandInTest, StartsWithTheCarFocusedAndWaitingForTheFirstInput) {
    sl::GameObject& car = scene().createObject("Player");
    car.transform().setPosition({0, 5, 0});
    // A kinematic body is not moved by gravity, so the car stays where it was put during the
    // frame.
    car.addComponent<sl::RigidBody>().setKinematic(true);
    car.addComponent<sl::VehicleController>().defaultMaxSpeed = 150;
    auto& physics = car.addComponent<CarPhysics>();
    // Starts at 0 so that the 150 checked below can only have come from defaultMaxSpeed during
    // start-up.
    physics.goalMaxSpeed = 0;
    sl::GameObject& cam = scene().createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<sl::Camera>();
    auto& move = cam.addComponent<CameraMove>();
    // Control and step both start at values other than the expected ones, so the checks show a
    // real change.
    Config::PlayerControl = PlayerControlEnum::Character;
    Config::Step = Config::stepIntroCam;

    scene().createObject("RaceStandIn").addComponent<RaceStandIn>();
    frame();
    EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Car);
    EXPECT_EQ(move.target.get(), &car.transform());
    EXPECT_FLOAT_EQ(physics.maximumBrideSpeed, 150) << "the cap a boost multiplies";
    EXPECT_FLOAT_EQ(physics.goalMaxSpeed, 150);
}

TEST_F(RaceStandInTest, WithoutCameraOrCarItStillReadiesTheStep) {
    scene().createObject("RaceStandIn").addComponent<RaceStandIn>();
    frame();
    EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Car);
}

}  // namespace
