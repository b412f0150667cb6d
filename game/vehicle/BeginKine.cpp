/*
 * Frees a kinematic body on its first contact with an object on layer 8; contacts with other
 * layers leave it fixed.
 */
#include "game/vehicle/BeginKine.h"

#include "engine/content/Registry.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"

void BeginKine::onCollisionEnter(const sl::Collision& hit) {
    if (!hit.gameObject || hit.gameObject->layer() != 8) return;
    if (auto* rb = gameObject().getComponent<sl::RigidBody>(); rb && rb->isKinematic()) rb->setKinematic(false);
}

SL_REGISTER_COMPONENT(BeginKine) {}
