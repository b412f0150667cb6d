#pragma once
// The garage's orbit camera: a drag on the free part of the screen (mouse or one finger)
// swings the camera around the shown car; left alone, it drifts slowly around it. Picks up
// from wherever the camera is when switched on, so hand-overs from other moves are seamless.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/controls/ScreenDrag.h"

namespace sl {
class Transform;
}

class GarageOrbitCamera : public sl::Behaviour {
public:
    sl::Ref<sl::Transform> target;  // the car shown
    float targetHeight = 0.8f;      // look at this far above the target's origin
    float xSpeed = 0.25f;           // degrees per pixel of drag
    float ySpeed = 0.15f;
    float yMinLimit = 2, yMaxLimit = 40;  // pitch range, degrees
    float idleSpeed = 6;            // degrees per second while nobody drags
    float idleDelay = 2;            // seconds after a drag before the drift resumes
    float yaw = 0, pitch = 12, distance = 7;
    float viewYawOffset = 0;  // turns the view off the car, to leave room for a side panel

    void onEnable() override;
    void lateUpdate() override;

private:
    void FromCamera();
    ScreenDrag drag_;
    float sinceDrag_ = 100;
};
