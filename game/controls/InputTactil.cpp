/*
 * Turns fingers into drive, walk and camera commands in two passes each frame. First the widgets
 * take in the touches and keep a status and a position; then the driving or walking step and the
 * camera step read those and call PlayerMove. A lifted widget holds touchUp until the reading side
 * acknowledges it, so reading comes after every touch has been handed out. StartMe must run first
 * to fill the widget references.
 */
#include "game/controls/InputTactil.h"

#include "engine/content/Registry.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiSystem.h"
#include "game/controls/GuiPad.h"
#include "game/controls/GuiPadHorizontale.h"
#include "game/controls/GuiPadVertical.h"
#include "game/controls/GuiPadXY.h"
#include "game/controls/GuiSteerWheel.h"
#include "game/controls/InputGyro.h"
#include "game/controls/ManageGUI.h"
#include "game/controls/PlayerMove.h"
#include "game/core/Config.h"

SL_REGISTER_COMPONENT(InputTactil) {
    t.field("TOUCH_SCALE_FACTOR", &InputTactil::TOUCH_SCALE_FACTOR);
}

namespace {
// Any other state, the ragdoll included, takes the on-foot path.
bool drivingCar() { return Config::PlayerControl == PlayerControlEnum::Car; }
}  // namespace

bool InputTactil::UseTouch(sl::EngineContext& engine) {
    return engine.device().isMobile() || engine.input().emulateTouchWithMouse();
}

void InputTactil::StartMe() {
    // ManageGUI sets Config::MyGUI in its awake, so this has to run later; without it the pads
    // stay empty and their steps are skipped.
    if (ManageGUI* gui = Config::MyGUI.get()) {
        padLeftPad = gui->padLeftPad;
        padRightPad = gui->padRightPad;
        padSteerPad = gui->padSteerPad;
        padCharPad = gui->padCharPad;
        padCenterPad = gui->padCenterPad;
    }
    inGyro = gameObject().getComponent<InputGyro>();
}

void InputTactil::UpdateMe(PlayerMove& playerMove) {
    // Widgets first, then the tilt, then the car or character, then the camera: each reads
    // outputs that the touches of this same frame have set.
    HandTouches();
    if (drivingCar() && Config::PadMode == 0)
        if (InputGyro* gyro = inGyro.get()) gyro->UpdateMe();
    if (drivingCar())
        DriveCar(playerMove);
    else
        WalkCharacter(playerMove);
    DragCamera(playerMove);
}

void InputTactil::HandTouches() {
    for (const sl::Touch& touch : input().touches()) {
        if (!drivingCar()) {
            if (GuiPadXY* joystick = padCharPad.get()) joystick->UpdateMe(touch);
        } else {
            if (GuiPadVertical* pedal = padLeftPad.get()) pedal->UpdateMe(touch);
            if (Config::PadMode == 1) {
                if (GuiPadHorizontale* buttons = padRightPad.get()) buttons->UpdateMe(touch);
            } else if (Config::PadMode == 2) {
                if (GuiSteerWheel* wheel = padSteerPad.get()) wheel->UpdateMe(touch);
            }
        }
        // Gets the touches in both control states. FitToScreen has cut this zone clear of the
        // controls, so a finger starting on one of them does not swing the camera too.
        if (GuiPad* drag = padCenterPad.get()) drag->UpdateMe(touch);
    }
}

void InputTactil::DriveCar(PlayerMove& playerMove) {
    if (GuiPadVertical* pedal = padLeftPad.get(); pedal && pedal->status != Config::touchNone) {
        // The boost must end before the throttle is sent: the reset position gives CAR_Forward(0),
        // which still means full throttle while isUsingNos is true.
        if (pedal->status == Config::touchUp) {
            // Lifting the pedal's finger is the only thing that ends a touch boost.
            playerMove.Breaks(false);
            pedal->ResetPad();
        }
        playerMove.CAR_Forward(pedal->position.y);
        playerMove.Breaks(pedal->position.x > 0);
    }

    if (Config::PadMode == 1) {
        // CAR_Turn scales the output by 0.7, so a position of -1 steers -0.7.
        GuiPadHorizontale* buttons = padRightPad.get();
        if (!buttons) return;
        if (buttons->status == Config::touchUp) buttons->ResetPad();
        // Every frame, so the returning value straightens the car after a release.
        playerMove.CAR_Turn(buttons->position.x);
    } else if (Config::PadMode == 2) {
        GuiSteerWheel* wheel = padSteerPad.get();
        // An idle wheel sends nothing, so the zero from the release stays its last steering
        // command.
        if (!wheel || wheel->status == Config::touchNone) return;
        if (wheel->status == Config::touchUp) {
            // Released: one last straight command; the wheel spins back on its own.
            wheel->status = Config::touchNone;
            wheel->lastFingerId = -1;
            wheel->position = 0;
        }
        playerMove.CAR_Turn(wheel->position);
    } else {
        playerMove.CAR_Turn(inGyro ? inGyro->pitch : 0.0f);
    }
}

void InputTactil::WalkCharacter(PlayerMove& playerMove) {
    GuiPadXY* joystick = padCharPad.get();
    if (!joystick || joystick->status == Config::touchNone) return;
    // Reset before reading, so the lift sends the cleared position rather than the last push.
    if (joystick->status == Config::touchUp) joystick->ResetPad();
    playerMove.CHAR_Forward(joystick->position.y);
    playerMove.CHAR_Turn(joystick->position.x);
}

void InputTactil::DragCamera(PlayerMove& playerMove) {
    GuiPad* drag = padCenterPad.get();
    if (!drag) return;
    sl::UiSystem* ui = engine().system<sl::UiSystem>();
    bool uiSelected = ui && ui->selectedObject();
    if (drag->status == Config::touchDown) {
        if (uiSelected) return;  // the press belongs to a canvas widget
        previousX = drag->position.x;
        previousY = drag->position.y;
        playerMove.ResetView(false);
    } else if (drag->status == Config::touchUp) {
        playerMove.ResetView(true);
        drag->ResetPad();
    } else if (drag->status == Config::touchMove) {
        // A previousY of 0 stands for no recorded point, so that move only stores one. At the
        // default scale, a drag from (400, 300) to (410, 295) turns the view by 1 degree of pitch
        // and 2 of yaw.
        if (previousY != 0)
            playerMove.RotateView(-(drag->position.y - previousY) * TOUCH_SCALE_FACTOR,
                                  (drag->position.x - previousX) * TOUCH_SCALE_FACTOR);
        previousX = drag->position.x;
        previousY = drag->position.y;
    }
}
