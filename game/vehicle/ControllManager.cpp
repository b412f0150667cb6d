/*
 * Writes Speed and Speed01 straight into the registered player car's CarPhysics, and does nothing
 * while no car is registered.
 */
#include "game/vehicle/ControllManager.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Transform.h"
#include "game/core/Config.h"
#include "game/vehicle/CarPhysics.h"

SL_REGISTER_COMPONENT(ControllManager) { t.handler("Gas", &ControllManager::Gas); }

void ControllManager::Gas() {
    CarPhysics* car = Config::MyPlayer.get();
    if (!car) return;
    sl::RigidBody* rb = car->body();
    car->Speed = rb ? glm::dot(rb->velocity(), car->transform().forward()) : 0.0f;
    // At -15 m/s this gives 0.5; from 30 m/s in either direction it stays at 1.
    car->Speed01 = std::clamp(std::abs(car->Speed) / 30.0f, 0.0f, 1.0f);
    if (rb && !rb->useGravity()) rb->addForce({0, -kSinkPull, 0}, sl::ForceMode::Acceleration);
}
