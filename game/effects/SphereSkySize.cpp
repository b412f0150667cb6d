/*
 * Scales the sky dome once, in start, so a later change of CameraFar has no effect. The default
 * 800 gives about (565.7, 480.8, 565.7).
 */
#include "game/effects/SphereSkySize.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"

SL_REGISTER_COMPONENT(SphereSkySize) { t.field("CameraFar", &SphereSkySize::CameraFar); }

sl::Vec3 SphereSkySize::ScaleFor(float cameraFar) {
    const float a = cameraFar / std::sqrt(2.0f);
    return {a, 0.85f * a, a};
}

void SphereSkySize::start() { transform().setLocalScale(ScaleFor(CameraFar)); }
