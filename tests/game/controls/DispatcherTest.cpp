// The player-move actions and the input sources that call them: gating by the step code, the
// three steering schemes, the pedal and its boost, the camera drag, the keyboard, and the
// garage's input driver.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "game/camera/CameraMove.h"
#include "game/controls/ControlSettings.h"
#include "game/controls/GarageInput.h"
#include "game/controls/GuiPad.h"
#include "game/controls/GuiPadVertical.h"
#include "game/controls/GuiPadXY.h"
#include "game/controls/GuiSteerWheel.h"
#include "game/controls/InputClavier.h"
#include "game/controls/InputGyro.h"
#include "game/controls/InputTactil.h"
#include "game/controls/ManageGUI.h"
#include "game/controls/PlayerMove.h"
#include "tests/game/controls/ControlsTest.h"

namespace {

using sl::TouchPhase;

class DispatcherTest : public ControlsTest {
public:
    DispatcherTest() : car(bareCar()) {}

    sl::VehicleController& vehicle() { return *car.vehicle(); }

    /// The main camera with the game camera on it.
    CameraMove& camera() {
        sl::GameObject& go = scene().createObject("Main Camera");
        go.setTag("MainCamera");
        go.addComponent<sl::Camera>();
        return go.addComponent<CameraMove>();
    }

    /// The controls prefab with its sources started, as the scene's input driver does.
    void startControls() {
        controls = &spawnControls();
        tactil = controls->getComponent<InputTactil>();
        clavier = controls->getComponent<InputClavier>();
        move = controls->getComponent<PlayerMove>();
        tactil->StartMe();
        clavier->StartMe();
        move->StartMe();
    }
    /// A frame with these finger changes, then the touch source's update.
    void touchStep(std::vector<TouchEvent> events) {
        touchFrame(std::move(events));
        tactil->UpdateMe(*move);
    }
    void keyStep(std::function<void(sl::Input&)> change = {}) {
        inputFrame(std::move(change));
        clavier->UpdateMe(*move);
    }

    CarPhysics& car;
    sl::GameObject* controls = nullptr;
    InputTactil* tactil = nullptr;
    InputClavier* clavier = nullptr;
    PlayerMove* move = nullptr;
};

// Left hand on 800 × 480: pedal (403, 40, 277.2, 158.4) split at x 538.8 and y 135;
// buttons (106, 40, 297, 148.5) split at x 254.5; wheel (32, 32, 217.8, 217.8).
const sl::Vec2 kGas{600, 60}, kBrake{450, 60}, kBoost{600, 180}, kRight{330, 100},
    kLeft{150, 100}, kWheelTop{140.9f, 230};

TEST_F(DispatcherTest, StartSetsTheHandbrakeAndCopiesTheSteeringCurves) {
    sl::GameObject& tuning = scene().createObject("Tuning");
    auto& settings = tuning.addComponent<ControlSettings>();
    settings.TURN_CURVE_WHEEL = sl::Curve::linear(0, 0, 1, 0.5f);
    settings.TURN_CURVE_TILT = sl::Curve::linear(0, 0, 1, 0.25f);
    EXPECT_EQ(Config::MyControlSetting.get(), &settings);
    CameraMove& cam = camera();
    PlayerMove& pm = tuning.addComponent<PlayerMove>();
    pm.StartMe();
    EXPECT_EQ(pm.myCameraMove.get(), &cam);
    EXPECT_EQ(pm.TURN_CURVE_WHEEL, settings.TURN_CURVE_WHEEL);
    EXPECT_EQ(pm.TURN_CURVE_TILT, settings.TURN_CURVE_TILT);
    EXPECT_EQ(vehicle().handbrake, 1);
}

TEST_F(DispatcherTest, DriveAndBoostActOnlyInPlayAndTheFirstInputStartsIt) {
    PlayerMove& pm = scene().createObject("Input").addComponent<PlayerMove>();
    pm.StartMe();
    struct Step {
        const char* what;
        int stepBefore;
        std::function<void(PlayerMove&)> act;
        int stepAfter;
        float throttle, handbrake;
        bool nos;
    };
    const Step steps[] = {
        {"paused: throttle ignored", Config::stepPause, [](PlayerMove& m) { m.CAR_Forward(1); },
         Config::stepPause, 0, 1, false},
        {"paused: boost ignored", Config::stepPause, [](PlayerMove& m) { m.Breaks(true); },
         Config::stepPause, 0, 1, false},
        {"waiting: steering does not start play", Config::stepInGameButNotReady,
         [](PlayerMove& m) { m.CAR_Turn(1); }, Config::stepInGameButNotReady, 0, 1, false},
        {"waiting: no throttle does not start play", Config::stepInGameButNotReady,
         [](PlayerMove& m) { m.CAR_Forward(0); }, Config::stepInGameButNotReady, 0, 1, false},
        {"waiting: the first throttle only starts play and lets the handbrake go",
         Config::stepInGameButNotReady, [](PlayerMove& m) { m.CAR_Forward(0.3f); },
         Config::stepInGame, 0, 0, false},
        {"playing: any forward value is full throttle", Config::stepInGame,
         [](PlayerMove& m) { m.CAR_Forward(0.3f); }, Config::stepInGame, 1, 0, false},
        {"playing: any backward value is full reverse", Config::stepInGame,
         [](PlayerMove& m) { m.CAR_Forward(-0.05f); }, Config::stepInGame, -1, 0, false},
        {"playing: zero is no throttle", Config::stepInGame,
         [](PlayerMove& m) { m.CAR_Forward(0); }, Config::stepInGame, 0, 0, false},
        {"playing: boost drives forward", Config::stepInGame, [](PlayerMove& m) { m.Breaks(true); },
         Config::stepInGame, 1, 0, true},
        {"playing: zero while boosting is still full throttle", Config::stepInGame,
         [](PlayerMove& m) { m.CAR_Forward(0); }, Config::stepInGame, 1, 0, true},
        {"paused: releasing the boost is ignored too", Config::stepPause,
         [](PlayerMove& m) { m.Breaks(false); }, Config::stepPause, 1, 0, true},
        {"playing: releasing the boost keeps the throttle", Config::stepInGame,
         [](PlayerMove& m) { m.Breaks(false); }, Config::stepInGame, 1, 0, false},
        {"playing: releasing twice does nothing more", Config::stepInGame,
         [](PlayerMove& m) { m.Breaks(false); }, Config::stepInGame, 1, 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Config::Step = s.stepBefore;
        s.act(pm);
        EXPECT_EQ(Config::Step, s.stepAfter);
        EXPECT_EQ(vehicle().throttle, s.throttle);
        EXPECT_EQ(vehicle().handbrake, s.handbrake);
        EXPECT_EQ(car.wantToUseNos, s.nos);
        EXPECT_EQ(pm.isUsingNos, s.nos);
    }
    EXPECT_EQ(vehicle().steering, 0);

    // Boost as the first input starts play with the boost on, and lets the handbrake go.
    car.InputBreak(1);
    car.InputMotor(0);
    Config::Step = Config::stepInGameButNotReady;
    pm.Breaks(true);
    EXPECT_EQ(Config::Step, Config::stepInGame);
    EXPECT_TRUE(car.wantToUseNos);
    EXPECT_EQ(vehicle().throttle, 1);
    EXPECT_EQ(vehicle().handbrake, 0);

    // Walking input starts play the same way; its first value is dropped.
    for (auto walk : {&PlayerMove::CHAR_Forward, &PlayerMove::CHAR_Turn}) {
        Config::Step = Config::stepInGameButNotReady;
        (pm.*walk)(0);
        EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
        (pm.*walk)(-0.2f);
        EXPECT_EQ(Config::Step, Config::stepInGame);
    }
}

TEST_F(DispatcherTest, SteeringIsShapedByTheScheme) {
    PlayerMove& pm = scene().createObject("Input").addComponent<PlayerMove>();
    pm.TURN_CURVE_WHEEL = sl::Curve::linear(0, 0, 1, 0.5f);
    pm.TURN_CURVE_TILT = sl::Curve::smooth({{0, 0}, {0.5f, 0.1f}, {1, 0.9f}});
    Config::Step = Config::stepInGame;
    struct Case {
        int scheme;
        float force, steer;
    };
    const Case cases[] = {
        {1, 1, 0.7f},  {1, -0.5f, -0.35f},                    // buttons: 70 % of the input
        {2, 1, 0.5f},  {2, -0.4f, -0.2f}, {2, 0, 0},          // wheel: its curve, signed
        {0, 1, 0.9f},  {0, -0.5f, -0.1f},                     // tilt: its curve, signed
        {7, -1, -0.9f},                                       // anything else steers as tilt
    };
    for (const Case& c : cases) {
        Config::PadMode = c.scheme;
        pm.CAR_Turn(c.force);
        EXPECT_NEAR(vehicle().steering, c.steer, 1e-5) << "scheme " << c.scheme << " force " << c.force;
    }
}

TEST_F(DispatcherTest, CameraSwingAndResetWorkWhileWaitingAndPlayingOnly) {
    CameraMove& cam = camera();
    PlayerMove& pm = scene().createObject("Input").addComponent<PlayerMove>();
    pm.StartMe();
    const sl::Vec3 start = cam.rotateView;
    Config::Step = Config::stepPause;
    pm.RotateView(5, 10);
    pm.ResetView(false);
    EXPECT_EQ(cam.rotateView, start);
    EXPECT_TRUE(cam.isRetourAngleNormal);
    for (int step : {Config::stepInGameButNotReady, Config::stepInGame}) {
        Config::Step = step;
        pm.ResetView(false);
        EXPECT_FALSE(cam.isRetourAngleNormal);
        pm.ResetView(true);
        EXPECT_TRUE(cam.isRetourAngleNormal);
    }
    pm.RotateView(5, 10);
    EXPECT_EQ(cam.rotateView, start + sl::Vec3(5, 10, 0));
}

TEST_F(DispatcherTest, HeldRightButtonRampsTheSteeringTo70PercentAndReleaseStraightens) {
    startControls();
    Config::PadMode = 1;
    Config::Step = Config::stepInGame;
    touchStep({{0, TouchPhase::Began, kRight}});
    EXPECT_GT(vehicle().steering, 0);
    for (int i = 0; i < 30; ++i) touchStep({});  // 0.62 s in all: past full lock
    EXPECT_FLOAT_EQ(vehicle().steering, 0.7f);
    touchStep({{0, TouchPhase::Ended, kRight}});
    EXPECT_EQ(vehicle().steering, 0) << "the lift resets the buttons";
    // With no finger the command goes on every frame, and it is 0.
    for (int i = 0; i < 3; ++i) {
        car.InputSteer(0.3f);
        touchStep({});
        EXPECT_EQ(vehicle().steering, 0);
    }
    // A held left button steers the other way.
    touchStep({{1, TouchPhase::Began, kLeft}});
    EXPECT_LT(vehicle().steering, 0);
}

TEST_F(DispatcherTest, ReleasingTheWheelSendsOneStraightCommandThenNothing) {
    startControls();
    Config::PadMode = 2;
    Config::Step = Config::stepInGame;
    GuiSteerWheel& wheel = *Config::MyGUI->padSteerPad;
    const sl::Vec2 c = wheel.guiCenter;
    touchStep({{0, TouchPhase::Began, kWheelTop}});
    touchStep({{0, TouchPhase::Moved, sl::Vec2(c.x + 80, c.y)}});  // a quarter turn clockwise
    EXPECT_NEAR(wheel.wheelAngle, 90, 1e-2);
    EXPECT_GT(vehicle().steering, 0);
    touchStep({{0, TouchPhase::Ended, sl::Vec2(c.x + 80, c.y)}});
    EXPECT_EQ(vehicle().steering, 0) << "the release sends CAR_Turn(0)";
    EXPECT_EQ(wheel.status, Config::touchNone);
    EXPECT_EQ(wheel.lastFingerId, -1);
    // From now on no steering command is sent, so nothing overrides the car's own value.
    car.InputSteer(0.4f);
    for (int i = 0; i < 6; ++i) touchStep({});  // 90° back at 800°/s: 0.12 s
    EXPECT_FLOAT_EQ(vehicle().steering, 0.4f);
    EXPECT_EQ(wheel.wheelAngle, 0) << "the wheel has spun back by itself";
}

TEST_F(DispatcherTest, TiltSaturatesAt35DegreesWorthOfSidewaysPull) {
    startControls();
    Config::PadMode = 0;
    Config::Step = Config::stepInGame;
    InputGyro& gyro = *controls->getComponent<InputGyro>();
    const float curveAtOne = Config::MyControlSetting->TURN_CURVE_TILT.evaluate(1);
    struct Case {
        float accelX, pitch, steer;
    };
    const Case cases[] = {
        {35.0f / 90, 1, curveAtOne},
        {0.9f, 1, curveAtOne},
        {-0.5f, -1, -curveAtOne},
        {17.5f / 90, 0.5f, Config::MyControlSetting->TURN_CURVE_TILT.evaluate(0.5f)},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accelX);
        inputFrame([&](sl::Input& in) { in.setAcceleration({c.accelX, -0.9f, -0.3f}); });
        tactil->UpdateMe(*move);
        EXPECT_NEAR(gyro.pitch, c.pitch, 1e-5);
        EXPECT_NEAR(vehicle().steering, c.steer, 1e-5);
    }
    // The tilt is read only while it steers the car.
    Config::PadMode = 1;
    inputFrame([](sl::Input& in) { in.setAcceleration({0.3f, -0.9f, 0}); });
    tactil->UpdateMe(*move);
    EXPECT_EQ(gyro.pitch, 0);
}

TEST_F(DispatcherTest, PedalStartsPlayDrivesBrakesAndBoosts) {
    startControls();
    Config::PadMode = 1;
    Config::Step = Config::stepInGameButNotReady;
    // Waiting for the first input: the steering buttons and the wheel do nothing.
    touchStep({{0, TouchPhase::Began, kRight}});
    touchStep({{0, TouchPhase::Ended, kRight}});
    EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
    EXPECT_EQ(vehicle().handbrake, 1);

    // The first touch on the pedal starts play and lets the handbrake go; the car drives from
    // the next frame.
    touchStep({{1, TouchPhase::Began, kGas}});
    EXPECT_EQ(Config::Step, Config::stepInGame);
    EXPECT_EQ(vehicle().handbrake, 0);
    EXPECT_EQ(vehicle().throttle, 0);
    touchStep({});
    EXPECT_EQ(vehicle().throttle, 1);
    touchStep({{1, TouchPhase::Moved, kBrake}});
    EXPECT_EQ(vehicle().throttle, -1);
    EXPECT_EQ(vehicle().brake, 1);

    // Sliding up into the boost: boost on and full throttle; back down ends it.
    touchStep({{1, TouchPhase::Moved, kBoost}});
    EXPECT_TRUE(car.wantToUseNos);
    EXPECT_EQ(vehicle().throttle, 1);
    touchStep({{1, TouchPhase::Moved, kGas}});
    EXPECT_FALSE(car.wantToUseNos);
    EXPECT_EQ(vehicle().throttle, 1);

    // Lifted while boosting: the boost ends and the motor stops.
    touchStep({{1, TouchPhase::Moved, kBoost}});
    ASSERT_TRUE(move->isUsingNos);
    touchStep({{1, TouchPhase::Ended, kBoost}});
    EXPECT_FALSE(car.wantToUseNos);
    EXPECT_FALSE(move->isUsingNos);
    EXPECT_EQ(vehicle().throttle, 0);
    EXPECT_EQ(Config::MyGUI->padLeftPad->status, Config::touchNone);
}

TEST_F(DispatcherTest, CharacterControlsUseTheJoystickOnly) {
    startControls();
    Config::PlayerControl = PlayerControlEnum::Character;
    Config::MyGUI->ChangeControl();
    Config::Step = Config::stepInGameButNotReady;
    touchStep({{0, TouchPhase::Began, kGas}});  // the pedal is not handed touches now
    EXPECT_EQ(Config::MyGUI->padLeftPad->status, Config::touchNone);
    EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
    touchStep({{1, TouchPhase::Began, sl::Vec2(189, 200)}});  // up on the joystick
    EXPECT_EQ(Config::Step, Config::stepInGame);
    touchStep({{1, TouchPhase::Ended, sl::Vec2(189, 200)}});
    EXPECT_EQ(Config::MyGUI->padCharPad->status, Config::touchNone);
}

TEST_F(DispatcherTest, CameraDragSwingsTheViewByTheFingersMovement) {
    CameraMove& cam = camera();
    startControls();
    Config::Step = Config::stepInGame;
    GuiPad& area = *Config::MyGUI->padCenterPad;
    const sl::Vec3 start = cam.rotateView;
    touchStep({{0, TouchPhase::Began, sl::Vec2(400, 300)}});
    EXPECT_FALSE(cam.isRetourAngleNormal);
    touchStep({{0, TouchPhase::Moved, sl::Vec2(420, 290)}});
    // Pitch from the vertical move (down is positive), yaw from the horizontal, × 0.2.
    EXPECT_NEAR(cam.rotateView.x, start.x + 2, 1e-4);
    EXPECT_NEAR(cam.rotateView.y, start.y + 4, 1e-4);
    touchStep({{0, TouchPhase::Ended, sl::Vec2(420, 290)}});
    EXPECT_TRUE(cam.isRetourAngleNormal);
    EXPECT_EQ(area.status, Config::touchNone);

    // The first movement after a press whose stored y is exactly 0 is ignored.
    area.Normalize = true;
    const sl::Vec2 c = area.guiCenter;
    sl::Vec3 before = cam.rotateView;
    touchStep({{1, TouchPhase::Began, c}});
    touchStep({{1, TouchPhase::Moved, sl::Vec2(c.x + 30, c.y + 30)}});
    EXPECT_EQ(cam.rotateView, before);
    touchStep({{1, TouchPhase::Moved, sl::Vec2(c.x + 60, c.y + 30)}});
    EXPECT_GT(cam.rotateView.y, before.y);
}

TEST_F(DispatcherTest, KeyboardThrottleStartsPlayOnTheFirstFrameAndDrivesFromTheSecond) {
    startControls();
    Config::Step = Config::stepInGameButNotReady;
    keyStep([](sl::Input& in) { in.setAxisOverride("Vertical", 1); });
    EXPECT_EQ(Config::Step, Config::stepInGame);
    EXPECT_EQ(vehicle().throttle, 0);
    EXPECT_EQ(vehicle().handbrake, 0);
    keyStep();
    EXPECT_EQ(vehicle().throttle, 1);
    // Released, the zero goes out at once.
    keyStep([](sl::Input& in) { in.setAxisOverride("Vertical", 0); });
    EXPECT_EQ(vehicle().throttle, 0);

    // The "Brake" button holds the boost while it is down.
    keyStep([](sl::Input& in) { in.setKey("space", true); });
    EXPECT_TRUE(car.wantToUseNos);
    EXPECT_EQ(vehicle().throttle, 1) << "boosting drives forward";
    keyStep();
    EXPECT_TRUE(car.wantToUseNos);
    keyStep([](sl::Input& in) { in.setKey("space", false); });
    EXPECT_FALSE(car.wantToUseNos);

    // Steering comes from "Horizontal", shaped as the buttons are.
    keyStep([](sl::Input& in) { in.setAxisOverride("Horizontal", -1); });
    EXPECT_FLOAT_EQ(vehicle().steering, -0.7f);
}

TEST_F(DispatcherTest, KeyboardKeysAndMouseDragReachTheCamera) {
    CameraMove& cam = camera();
    startControls();
    Config::Step = Config::stepInGame;
    // C hands control back to the car.
    Config::PlayerControl = PlayerControlEnum::Character;
    keyStep([](sl::Input& in) { in.setKey("c", true); });
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Car);
    keyStep([](sl::Input& in) { in.setKey("c", false); });

    // A left drag that starts inside the camera area swings the view until the button is up.
    keyStep([](sl::Input& in) {
        in.setMousePosition({400, 300});
        in.setMouseButton(0, true);
    });
    EXPECT_TRUE(clavier->leftClick);
    EXPECT_FALSE(cam.isRetourAngleNormal);  // the swing now stays where the drag puts it
    const sl::Vec3 start = cam.rotateView;
    keyStep([](sl::Input& in) { in.setMousePosition({410, 310}); });
    EXPECT_NEAR(cam.rotateView.x, start.x - 2, 1e-4);
    EXPECT_NEAR(cam.rotateView.y, start.y + 2, 1e-4);
    keyStep([](sl::Input& in) { in.setMouseButton(0, false); });
    EXPECT_FALSE(clavier->leftClick);
    EXPECT_TRUE(cam.isRetourAngleNormal);
    // A drag that starts outside it (over the pedal) does not.
    keyStep([](sl::Input& in) {
        in.setMousePosition(kGas);
        in.setMouseButton(0, true);
    });
    EXPECT_FALSE(clavier->leftClick);
}

TEST_F(DispatcherTest, GarageDriverHoldsTheControlsBackForAOneSecondIntro) {
    startControls();
    GarageInput& driver = controls->addComponent<GarageInput>();
    frame();  // start: the intro
    EXPECT_EQ(Config::Step, Config::stepIntroCam);
    EXPECT_FALSE(Config::AllControl->activeSelf());
    EXPECT_EQ(driver.inClavier.get(), clavier) << "the desktop uses the keyboard";
    engine->input().setAxisOverride("Vertical", 1);
    int frames = 1;
    for (; frames < 100 && Config::Step == Config::stepIntroCam; ++frames) {
        EXPECT_FALSE(Config::AllControl->activeSelf());
        frame();
    }
    EXPECT_NEAR(frames * 0.02, 1.0, 0.021) << "no input is read during the intro";
    EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
    EXPECT_TRUE(Config::AllControl->activeSelf());
    frame();
    EXPECT_EQ(Config::Step, Config::stepInGame) << "then the held throttle starts play";
    frame();
    EXPECT_EQ(vehicle().throttle, 1);
}

TEST_F(DispatcherTest, TouchIsUsedOnMobileAndInTheDesktopTouchMode) {
    EXPECT_FALSE(InputTactil::UseTouch(*engine));
    engine->input().setEmulateTouchWithMouse(true);
    EXPECT_TRUE(InputTactil::UseTouch(*engine));
    engine->input().setEmulateTouchWithMouse(false);
    engine->device().setPlatform(sl::PlatformKind::Android);
    EXPECT_TRUE(InputTactil::UseTouch(*engine));
}

}  // namespace
