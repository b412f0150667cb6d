#pragma once
// The keyboard, gamepad and mouse input source: the axes "Horizontal" and "Vertical" drive,
// the button "Brake" boosts, a left-button drag in the camera area swings the view, and C, K,
// E and R are the control, ragdoll, get-in and get-out keys.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Input;
}
class GuiPad;
class PlayerMove;

class InputClavier : public sl::Behaviour {
public:
    sl::Ref<GuiPad> padCenterPad;  // the camera drag area, for its zone
    bool leftClick = false;        // a mouse drag is under way
    float previousX = 0;
    float previousY = 0;
    float TOUCH_SCALE_FACTOR = 0.2f;  // set per scene
    // The rise and fall of the steering keys ("Horizontal"): units per second towards full lock
    // while a key is held, and back to straight once it is let go. A slow rise lets a tap
    // correct the line on a narrow deck; a quick fall stops the turn when the key is let go.
    float steerSensitivity = 1.6f;
    float steerGravity = 4.0f;

    /// Takes the camera drag area from the layout and tunes the steering axis.
    void StartMe();
    /// Gives the "Horizontal" axis this source's rise and fall, its keys kept.
    void TuneSteering(sl::Input& in) const;
    /// Reads this frame's keys, axes and mouse and sends the actions to `playerMove`.
    void UpdateMe(PlayerMove& playerMove);

private:
    void DragCamera(PlayerMove& playerMove);
};
