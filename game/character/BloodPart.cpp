/*
 * Passes a ragdoll bone's collisions to the blood controller registered in Config, with the first
 * contact point and the relative speed as the impact strength; without a controller or contact
 * point nothing is reported.
 */
#include "game/character/BloodPart.h"

#include "engine/content/Registry.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "game/character/BloodController.h"
#include "game/core/Config.h"

SL_REGISTER_COMPONENT(BloodPart) {}

void BloodPart::onCollisionEnter(const sl::Collision& collision) {
    BloodController* blood = Config::MyBlood.get();
    if (!blood || collision.contacts.empty()) return;
    // Limbs of the ragdoll knocking together are no impact.
    if (collision.gameObject && collision.gameObject->getComponent<BloodPart>()) return;
    blood->GetColisionFromPart(collision.contacts.front().point, glm::length(collision.relativeVelocity));
}
