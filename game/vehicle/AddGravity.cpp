/*
 * Pushes the object's rigid body down in acceleration mode, so the added pull is the same whatever
 * its mass.
 */
#include "game/vehicle/AddGravity.h"

#include "engine/content/Registry.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"

SL_REGISTER_COMPONENT(AddGravity) {}

void AddGravity::fixedUpdate() {
    auto* rb = gameObject().getComponent<sl::RigidBody>();
    if (rb && !rb->isKinematic()) rb->addForce({0, -kExtra, 0}, sl::ForceMode::Acceleration);
}
