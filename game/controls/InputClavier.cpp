/*
 * Turns keyboard, gamepad and mouse state into calls on the PlayerMove passed in for the frame.
 * StartMe prepares what the later frames rely on: the camera drag zone and the steering axis.
 * UpdateMe then sends the axes to the car or the character, lets DragCamera handle the mouse, and
 * forwards the button and key edges.
 */
#include "game/controls/InputClavier.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiSystem.h"
#include "game/controls/GuiPad.h"
#include "game/controls/ManageGUI.h"
#include "game/controls/PlayerMove.h"
#include "game/core/Config.h"

SL_REGISTER_COMPONENT(InputClavier) {
    t.field("TOUCH_SCALE_FACTOR", &InputClavier::TOUCH_SCALE_FACTOR)
        .field("steerSensitivity", &InputClavier::steerSensitivity)
        .field("steerGravity", &InputClavier::steerGravity);
}

void InputClavier::StartMe() {
    // Copied once, so the layout must already be registered with its pad set; with a null pad no
    // drag can start.
    if (ManageGUI* gui = Config::MyGUI.get()) padCenterPad = gui->padCenterPad;
    TuneSteering(input());
}

void InputClavier::TuneSteering(sl::Input& in) const {
    // Starting from the current definition keeps the axis's other settings. At the default rates
    // full lock takes 1 / 1.6 = 0.625 s, and the return 1 / 4 = 0.25 s.
    sl::AxisDef def;
    if (const sl::AxisDef* now = in.axisDef("Horizontal")) def = *now;
    def.name = "Horizontal";
    // A value that is not a rate would freeze or jump the axis: keep the engine's own.
    if (steerSensitivity > 0 && std::isfinite(steerSensitivity)) def.sensitivity = steerSensitivity;
    if (steerGravity > 0 && std::isfinite(steerGravity)) def.gravity = steerGravity;
    in.defineAxis(def);
}

void InputClavier::UpdateMe(PlayerMove& playerMove) {
    sl::Input& in = input();
    // Sent every frame, also with 0, so releasing a key stops the car or the walk.
    float h = in.getAxis("Horizontal");
    float v = in.getAxis("Vertical");
    if (Config::PlayerControl == PlayerControlEnum::Car) {
        playerMove.CAR_Forward(v);
        playerMove.CAR_Turn(h);
    } else {
        playerMove.CHAR_Forward(v);
        playerMove.CHAR_Turn(h);
    }

    DragCamera(playerMove);

    // Sent on the edges only, so one press gives one true and one false.
    if (in.getButtonDown("Brake")) playerMove.Breaks(true);
    if (in.getButtonUp("Brake")) playerMove.Breaks(false);

    if (in.getKeyDown("c")) playerMove.ChangePlayerControl();
    if (in.getKeyDown("k")) playerMove.CharacterRagdoll();
    if (in.getKeyDown("e")) playerMove.CharacterCarIn();
    if (in.getKeyDown("r")) playerMove.CharacterCarOut();
}

void InputClavier::DragCamera(PlayerMove& playerMove) {
    sl::Input& in = input();
    sl::Vec2 mouse = in.mousePosition();
    GuiPad* area = padCenterPad.get();
    if (in.getMouseButtonDown(0) && area && area->touchZone.contains(mouse)) {
        sl::UiSystem* ui = engine().system<sl::UiSystem>();
        // A press on a canvas widget belongs to that widget, not to the camera.
        if (!ui || !ui->isPointerOverWidget(sl::kMousePointerId)) {
            leftClick = true;
            previousX = mouse.x;
            previousY = mouse.y;
            playerMove.ResetView(false);
        }
    } else if (in.getMouseButtonUp(0)) {
        leftClick = false;
        playerMove.ResetView(true);
    }
    if (!leftClick) return;
    // The pressing frame has a zero offset. Later, 10 pixels right at the default 0.2 gives 2 as
    // the second argument.
    if (previousY != 0)
        playerMove.RotateView(-(mouse.y - previousY) * TOUCH_SCALE_FACTOR,
                              (mouse.x - previousX) * TOUCH_SCALE_FACTOR);
    previousX = mouse.x;
    previousY = mouse.y;
}
