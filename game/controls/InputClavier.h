#pragma once
// The keyboard, gamepad and mouse input source: the axes "Horizontal" and "Vertical" drive,
// the button "Brake" boosts, a left-button drag in the camera area swings the view, and C, K,
// E and R are the control, ragdoll, get-in and get-out keys.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class GuiPad;
class PlayerMove;

class InputClavier : public sl::Behaviour {
public:
    sl::Ref<GuiPad> padCenterPad;  // the camera drag area, for its zone
    bool leftClick = false;        // a mouse drag is under way
    float previousX = 0;
    float previousY = 0;
    float TOUCH_SCALE_FACTOR = 0.2f;  // set per scene

    /// Takes the camera drag area from the layout.
    void StartMe();
    /// Reads this frame's keys, axes and mouse and sends the actions to `playerMove`.
    void UpdateMe(PlayerMove& playerMove);

private:
    void DragCamera(PlayerMove& playerMove);
};
