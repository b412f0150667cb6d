#pragma once
// The one set of control actions every input source calls: drive, steer and boost the car,
// walk the character, swing the camera, and the car entry and exit keys. It gates each action
// by the step code: input acts only in stepInGame, and the first drive, walk or boost input in
// stepInGameButNotReady starts play. Missing targets (no car, no camera) end an action quietly.
#include "engine/core/Curve.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class CameraMove;

class PlayerMove : public sl::Behaviour {
public:
    static constexpr float kButtonsSteer = 0.7f;  // steering buttons' share of full lock

    sl::Ref<CameraMove> myCameraMove;
    sl::Curve TURN_CURVE_WHEEL = sl::Curve::linear(0, 0, 1, 1);  // copied from ControlSettings
    sl::Curve TURN_CURVE_TILT = sl::Curve::linear(0, 0, 1, 1);
    bool isUsingNos = false;  // the boost is held

    /// Finds the camera, copies the steering curves, and sets the car's handbrake.
    void StartMe();

    /// Throttle: full forward, full reverse or none.
    void CAR_Forward(float force);
    /// Steering, shaped by the current scheme.
    void CAR_Turn(float force);
    /// Holds (true) or releases (false) the boost.
    void Breaks(bool nos);
    void CHAR_Forward(float force);
    void CHAR_Turn(float force);
    /// Whether the camera may spring its swing back to the normal angle.
    void ResetView(bool b);
    /// Swings the view by x degrees of pitch and y of yaw.
    void RotateView(float x, float y);
    /// Hands control back to the car.
    void ChangePlayerControl();
    void CharacterRagdoll();
    void CharacterCarIn();
    void CharacterCarOut();
};
