#pragma once
// The touch input source: hands every touch of the frame to the widgets of the current scheme
// and control state, reads their outputs and calls the player-move actions. Used on Android
// and in the desktop's touch mode.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class EngineContext;
}

class GuiPad;
class GuiPadHorizontale;
class GuiPadVertical;
class GuiPadXY;
class GuiSteerWheel;
class InputGyro;
class PlayerMove;

class InputTactil : public sl::Behaviour {
public:
    sl::Ref<GuiPadVertical> padLeftPad;      // the pedal
    sl::Ref<GuiPadHorizontale> padRightPad;  // the steering buttons
    sl::Ref<GuiSteerWheel> padSteerPad;
    sl::Ref<GuiPadXY> padCharPad;            // the character joystick
    sl::Ref<GuiPad> padCenterPad;            // the camera drag area
    sl::Ref<InputGyro> inGyro;
    float previousX = 0;
    float previousY = 0;
    float TOUCH_SCALE_FACTOR = 0.2f;  // degrees of view swing per pixel dragged; set per scene

    /// Whether this run plays with the touch controls: a mobile device, or the desktop with
    /// the mouse standing in for a finger (`--touch`). Otherwise the keyboard source is used.
    static bool UseTouch(sl::EngineContext& engine);

    /// Takes the widgets from the layout and the tilt reader from this object.
    void StartMe();
    /// Reads this frame's touches and sends the actions to `playerMove`.
    void UpdateMe(PlayerMove& playerMove);

private:
    void HandTouches();
    void DriveCar(PlayerMove& playerMove);
    void WalkCharacter(PlayerMove& playerMove);
    void DragCamera(PlayerMove& playerMove);
};
