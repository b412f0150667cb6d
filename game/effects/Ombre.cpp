/*
 * Each frame a downward ray from above the car finds the ground, and the shadow plane is placed
 * and turned from the hit. Position follows at once, while the tilt is eased through groundUp,
 * which carries over between frames. If the ray misses, a fixed distance and an upright normal
 * stand in.
 */
#include "game/effects/Ombre.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/content/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/core/Config.h"
#include "game/core/Utils.h"
#include "game/vehicle/CarPhysics.h"

SL_REGISTER_COMPONENT(Ombre) {
    t.field("layerMask", &Ombre::layerMask).field("OmbrePlane", &Ombre::OmbrePlane).field("groundUp", &Ombre::groundUp);
}

sl::Vec3 Ombre::ShadowPosition(const sl::Vec3& car, float distance) {
    // The distance is measured from kRayUp above the car: with the car at y 5 and a hit at 1.5,
    // the ground is at 4.5 and the shadow at 4.56.
    return {car.x, car.y + kRayUp - distance + kLift, car.z};
}

void Ombre::start() {
    if (!OmbrePlane) OmbrePlane = scene().find("OmbrePlane");
}

void Ombre::update() {
    sl::GameObject* plane = OmbrePlane.get();
    if (!plane) return;
    // Parked cars carry the behaviour too; only the player's car has the shadow.
    CarPhysics* player = Config::MyPlayer.get();
    // With no player this test doesn't return, so the next one hides the shadow.
    if (player && &player->gameObject() != &gameObject()) return;
    sl::Transform& shadow = plane->transform();
    // The null test must come before the two reads through player.
    if (Config::Step == Config::stepFinFailed || !player || !player->isGrounded || player->isMovingPlatform) {
        shadow.setPosition({0, 0, 0});
        return;
    }
    const sl::Vec3 car = transform().position();
    float distance = kMissDistance;
    sl::Vec3 normal{0, 1, 0};
    if (auto* physics = engine().system<sl::PhysicsWorld>()) {
        sl::RaycastHit hit;
        if (physics->raycast(car + sl::Vec3(0, kRayUp, 0), {0, -1, 0}, kRayLength, uint32_t(layerMask),
                             sl::QueryTriggers::Ignore, hit)) {
            distance = hit.distance;
            normal = hit.normal;
        }
    }
    shadow.setPosition(ShadowPosition(car, distance));
    // Each update covers a sixth of the remaining difference in x and z: from 0 toward 0.6, the
    // first step gives 0.1.
    groundUp = Utils::SmoothVector(groundUp, normal, kNormalEase);
    // Easing leaves y alone, so the vector isn't unit length, which glm::rotation requires.
    const sl::Vec3 up = glm::length(groundUp) > 1e-4f ? glm::normalize(groundUp) : sl::Vec3(0, 1, 0);
    const sl::Quat tilt = glm::rotation(sl::Vec3(0, 1, 0), up);
    // The right-hand factor applies first: the heading turns about the vertical, then the whole is
    // tilted.
    shadow.setRotation(tilt * sl::angleAxis(transform().localEulerAngles().y, {0, 1, 0}));
}
