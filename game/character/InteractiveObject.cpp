/*
 * Supplies the default hooks of a usable object, which subclasses such as InteractionCar override,
 * and two geometric helpers. By default the hooks only track availability: heading for the object
 * claims it, and interrupting, handing back control or dropping it releases it.
 */
#include "game/character/InteractiveObject.h"

#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/character/Character.h"

SL_REGISTER_COMPONENT(InteractiveObject) {
    using C = InteractiveObject;
    t.field("interactionStartCollider", &C::interactionStartCollider)
        .field("checkColliderFL", &C::checkColliderFL)
        .field("checkColliderFR", &C::checkColliderFR)
        .field("checkColliderBL", &C::checkColliderBL)
        .field("checkColliderBR", &C::checkColliderBR)
        .field("animatorTriggerStart", &C::animatorTriggerStart)
        .field("SteerAltitude", &C::SteerAltitude)
        .field("description", &C::description)
        .field("isInterruptable", &C::isInterruptable)
        .field("isPickable", &C::isPickable)
        .field("isAvailable", &C::isAvailable);
}

bool InteractiveObject::InteractionConditionsCheck(Character&) { return true; }
void InteractiveObject::PlayInteractionAudio(Character&) {}
void InteractiveObject::MoveColliders(Character&) {}
// Claimed when the walk begins, not on arrival. An override that skips this base version must
// clear the flag itself.
void InteractiveObject::StartGoToInteraction(Character&) { isAvailable = false; }
void InteractiveObject::ReachInteraction(Character&) {}
void InteractiveObject::StartInteraction(Character&) {}
void InteractiveObject::InterruptInteraction(Character&) { isAvailable = true; }
void InteractiveObject::RetrieveControlToCharacter(Character&) { isAvailable = true; }
void InteractiveObject::DropItem(Character&) { isAvailable = true; }

// Only the collider's sideways and forward offsets count: a local centre of (-0.8, 1, 0.3) is
// transformed as (-0.8, 0, 0.3), so the point stays on the start spot's own plane. Without a start
// collider the object's position is used.
sl::Vec3 InteractiveObject::DoorSpot() const {
    const sl::Collider* start = interactionStartCollider.get();
    if (!start) return transform().position();
    const sl::Transform& t = start->transform();
    sl::Vec3 c = start->center();
    return t.transformPoint({c.x, 0, c.z});
}

// The null test comes first because an unset waypoint also reads as null and would otherwise match
// a null argument.
bool InteractiveObject::IsOwnTrigger(const sl::Collider* c) const {
    return c && (c == interactionStartCollider.get() || c == checkColliderFL.get() ||
                 c == checkColliderFR.get() || c == checkColliderBL.get() ||
                 c == checkColliderBR.get());
}
