#pragma once
// Something the character can walk up to and use: the spot where the character stands to
// start (its transform gives the pose the character takes), four waypoints around it, the
// animation trigger that starts the use, and hooks the character's interaction calls.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Collider;
}

class Character;

class InteractiveObject : public sl::Behaviour {
public:
    sl::Ref<sl::Collider> interactionStartCollider;
    sl::Ref<sl::Collider> checkColliderFL;
    sl::Ref<sl::Collider> checkColliderFR;
    sl::Ref<sl::Collider> checkColliderBL;
    sl::Ref<sl::Collider> checkColliderBR;
    std::string animatorTriggerStart;
    float SteerAltitude = 0;  // height of the model above the start spot (the seat)
    std::string description;
    bool isInterruptable = false;
    bool isPickable = false;
    bool isAvailable = true;

    virtual bool InteractionConditionsCheck(Character& character);
    virtual void PlayInteractionAudio(Character& character);
    virtual void MoveColliders(Character& character);
    virtual void StartGoToInteraction(Character& character);
    virtual void ReachInteraction(Character& character);
    virtual void StartInteraction(Character& character);
    virtual void InterruptInteraction(Character& character);
    virtual void RetrieveControlToCharacter(Character& character);
    virtual void DropItem(Character& character);

    bool GetAvailability() const { return isAvailable; }
    void SetAvailability(bool av) { isAvailable = av; }

    /// Where the start trigger's volume is, on the start spot's height: the point the
    /// character walks to and steps out at (the start spot itself may lie inside the object,
    /// under a car's seat).
    sl::Vec3 DoorSpot() const;
    /// Whether `c` is the start trigger or one of the four waypoints.
    bool IsOwnTrigger(const sl::Collider* c) const;
};
