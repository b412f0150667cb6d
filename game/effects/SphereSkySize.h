#pragma once
// Sizes the sky dome to fit inside the camera's far distance: scale (a, 0.85 a, a) with
// a = CameraFar / √2.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class SphereSkySize : public sl::Behaviour {
public:
    float CameraFar = 800;

    static sl::Vec3 ScaleFor(float cameraFar);

protected:
    void start() override;
};
