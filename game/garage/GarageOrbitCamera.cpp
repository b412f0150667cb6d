/*
 * Keeps the camera on a sphere around a point above the target, described by yaw, pitch and
 * distance. onEnable derives the three from the camera's present position; lateUpdate then changes
 * the angles by drag or idle drift and rebuilds position and rotation from them, overwriting what
 * was set on the transform earlier in the frame.
 */
#include "game/garage/GarageOrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/input/Input.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiSystem.h"

namespace {
constexpr float kRad = 0.017453292f;
}

void GarageOrbitCamera::onEnable() {
    FromCamera();
    drag_.reset();
}

void GarageOrbitCamera::FromCamera() {
    sl::Transform* t = target.get();
    if (!t) return;
    sl::Vec3 offset = transform().position() - (t->position() + sl::Vec3(0, targetHeight, 0));
    float d = glm::length(offset);
    // This close to the focus the offset gives no dependable direction, and d may be 0, so the
    // earlier angles and distance stay.
    if (d < 0.1f) return;
    distance = d;
    pitch = std::asin(std::clamp(offset.y / d, -1.0f, 1.0f)) / kRad;
    // Inverse of dir in lateUpdate: an offset of (-7, 0, 0) gives yaw 90, and yaw 90 at pitch 0
    // gives dir (-1, 0, 0).
    yaw = std::atan2(-offset.x, -offset.z) / kRad;
}

void GarageOrbitCamera::lateUpdate() {
    sl::Transform* t = target.get();
    if (!t) return;
    sl::Vec2 d{0, 0};
    const bool dragging = drag_.update(input(), engine().system<sl::UiSystem>(), d);
    float dt = time().deltaTime();
    if (dragging) {
        yaw += d.x * xSpeed;
        pitch -= d.y * ySpeed;
        sinceDrag_ = 0;
    } else {
        sinceDrag_ += dt;
        if (sinceDrag_ > idleDelay) yaw += idleSpeed * dt;
    }
    pitch = std::clamp(pitch, yMinLimit, yMaxLimit);
    sl::Vec3 focus = t->position() + sl::Vec3(0, targetHeight, 0);
    float cp = std::cos(pitch * kRad);
    sl::Vec3 dir{-std::sin(yaw * kRad) * cp, std::sin(pitch * kRad), -std::cos(yaw * kRad) * cp};
    transform().setPosition(focus + dir * distance);
    // The yaw offset multiplies on the right, so it turns the camera about its own up axis; the
    // position stays on the orbit.
    transform().setRotation(sl::lookRotation(-dir) * sl::quatFromEuler({0, viewYawOffset, 0}));
}

SL_REGISTER_COMPONENT(GarageOrbitCamera) {
    t.field("target", &GarageOrbitCamera::target)
        .field("targetHeight", &GarageOrbitCamera::targetHeight)
        .field("xSpeed", &GarageOrbitCamera::xSpeed)
        .field("ySpeed", &GarageOrbitCamera::ySpeed)
        .field("yMinLimit", &GarageOrbitCamera::yMinLimit)
        .field("yMaxLimit", &GarageOrbitCamera::yMaxLimit)
        .field("idleSpeed", &GarageOrbitCamera::idleSpeed)
        .field("idleDelay", &GarageOrbitCamera::idleDelay)
        .field("yaw", &GarageOrbitCamera::yaw)
        .field("pitch", &GarageOrbitCamera::pitch)
        .field("distance", &GarageOrbitCamera::distance)
        .field("viewYawOffset", &GarageOrbitCamera::viewYawOffset);
}
