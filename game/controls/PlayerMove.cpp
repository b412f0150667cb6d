#include "game/controls/PlayerMove.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/camera/CameraMove.h"
#include "game/character/Character.h"
#include "game/controls/ControlSettings.h"
#include "game/core/Config.h"
#include "game/garage/TestGetInCar.h"
#include "game/vehicle/CarPhysics.h"
#include "game/ui/ManageDialog.h"

SL_REGISTER_COMPONENT(PlayerMove) {
    // The on-foot buttons of touch play.
    t.handler("CharacterCarIn", &PlayerMove::CharacterCarIn)
        .handler("CharacterCarOut", &PlayerMove::CharacterCarOut)
        .handler("CharacterRagdoll", &PlayerMove::CharacterRagdoll);
}

namespace {
// The sign with 0 counted as positive.
float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

bool playing() { return Config::Step == Config::stepInGame; }
bool waitingForFirstInput() { return Config::Step == Config::stepInGameButNotReady; }
}  // namespace

void PlayerMove::StartMe() {
    if (sl::Camera* camera = sl::Camera::main(engine()))
        myCameraMove = camera->gameObject().getComponent<CameraMove>();
    if (!myCameraMove) myCameraMove = Config::cameraMove;
    if (ControlSettings* settings = Config::MyControlSetting.get()) {
        TURN_CURVE_WHEEL = settings->TURN_CURVE_WHEEL;
        TURN_CURVE_TILT = settings->TURN_CURVE_TILT;
    }
    // Every scene begins with the handbrake on, until the player first accelerates.
    if (CarPhysics* car = Config::MyPlayer.get()) car->InputBreak(1);
}

void PlayerMove::CAR_Forward(float force) {
    CarPhysics* car = Config::MyPlayer.get();
    if (playing()) {
        if (!car) return;
        // All or nothing: full throttle either way, or none. The boost keeps driving forward.
        car->InputMotor(sl::approximately(force, 0) && !isUsingNos ? 0 : sign(force));
    } else if (waitingForFirstInput() && force != 0) {
        // The first throttle only starts play; the car moves from the next command on.
        Config::Step = Config::stepInGame;
        if (car) car->InputBreak(0);
    }
}

void PlayerMove::CAR_Turn(float force) {
    if (!playing()) return;
    float value;
    switch (Config::PadMode) {
        case 1: value = force * kButtonsSteer; break;
        case 2: value = TURN_CURVE_WHEEL.evaluate(std::abs(force)) * sign(force); break;
        default: value = TURN_CURVE_TILT.evaluate(std::abs(force)) * sign(force); break;
    }
    if (CarPhysics* car = Config::MyPlayer.get()) car->InputSteer(value);
}

void PlayerMove::Breaks(bool nos) {
    if (nos == isUsingNos) return;
    CarPhysics* car = Config::MyPlayer.get();
    if (waitingForFirstInput() && nos) {
        // Boost is a first input too; like the first throttle it lets the handbrake go, or
        // the car would stay held for the rest of the run.
        Config::Step = Config::stepInGame;
        if (car) car->InputBreak(0);
    } else if (!playing()) {
        return;
    }
    isUsingNos = nos;
    if (!car) return;
    car->InputNos(nos);
    if (nos) car->InputMotor(1);
}

void PlayerMove::CHAR_Forward(float force) {
    if (playing()) {
        if (Character* character = Config::MyCharacter.get()) character->InputPadY(force);
    } else if (waitingForFirstInput() && force != 0) {
        Config::Step = Config::stepInGame;  // this frame's input is dropped
    }
}

void PlayerMove::CHAR_Turn(float force) {
    if (playing()) {
        if (Character* character = Config::MyCharacter.get()) character->InputPadX(force);
    } else if (waitingForFirstInput() && force != 0) {
        Config::Step = Config::stepInGame;
    }
}

void PlayerMove::ResetView(bool b) {
    if (!playing() && !waitingForFirstInput()) return;
    if (CameraMove* camera = myCameraMove.get()) camera->setResetView(b);
}

void PlayerMove::RotateView(float x, float y) {
    if (!playing() && !waitingForFirstInput()) return;
    if (CameraMove* camera = myCameraMove.get()) camera->setRotate(sl::Vec3(x, y, 0));
}

void PlayerMove::ChangePlayerControl() {
    if (CameraMove* camera = myCameraMove.get())
        camera->ChangeControlFocus(PlayerControlEnum::Car, false);
}

void PlayerMove::CharacterRagdoll() {
    if (Character* character = Config::MyCharacter.get()) character->InputKill();
}

void PlayerMove::CharacterCarIn() {
    if (TestGetInCar* pickUp = Config::TestGetInCar.get()) {
        pickUp->OnClickGetInCar();
        return;
    }
    // Without the free-mode pick-up (a race scene) the key is the get-in button.
    if (Config::PlayerControl != PlayerControlEnum::Character) return;
    if (Character* character = Config::MyCharacter.get()) character->InputInteraction(true);
}

void PlayerMove::CharacterCarOut() {
    // Among the parked cars the pick-up owns getting out: it puts the scene kind back.
    if (TestGetInCar* pickUp = Config::TestGetInCar.get()) {
        pickUp->OnClickGetOutCar();
        return;
    }
    if (ManageDialog* dialogs = Config::MyManageDialog.get()) {
        dialogs->OnClickGetOutCar();
        return;
    }
    // A scene without the dialog manager: the character gets out by itself.
    if (Character* character = Config::MyCharacter.get()) character->InputInteraction(false);
}
