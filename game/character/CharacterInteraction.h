#pragma once
// On the character's body: the interactive objects in reach, the pick of the nearest one, the
// walk around a car to its door, the snap into place and the state machine that follows the
// entry and exit animations. Also offers the get-in button while the player is on foot.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

namespace sl {
class Collider;
class Transform;
}  // namespace sl

class Character;
class InteractiveObject;

class CharacterInteraction : public sl::Behaviour {
public:
    enum class State : int32_t {
        Move = 0,
        WalkToInteraction = 1,
        ReachInteraction = 2,
        Interact = 3,
        ContinuouslyInteract = 4,
        InterruptInteraction = 5,
    };

    State state = State::Move;
    sl::Ref<Character> character;
    /// Seconds of the model's turn into the start pose (and of its lift to the seat); short,
    /// so the seated driver faces the road before the car pulls away.
    float characterLerpTime = 0.12f;
    std::vector<sl::Ref<InteractiveObject>> availableInteractiveObjects;
    sl::Ref<InteractiveObject> currentInteractiveObject;
    sl::Ref<InteractiveObject> currentInterruptable;
    bool isSmallTriggerReached = false;
    bool startLerpCharacterLocationTrigger = false;
    bool startLerpCharacterLocationTriggerOut = false;
    int32_t layerMask = 256;  // the path test sees the cars' layer
    int32_t layerCharacter = 12;
    int32_t layerVoiture = 8;
    bool haveToSmoothRotate = false;
    bool ForceGetInCar = false;

    void awake() override;
    void update() override;
    void onTriggerEnter(sl::Collider& other) override;
    void onTriggerExit(sl::Collider& other) override;

    /// Walks to the nearest object in reach and uses it (the get-in request).
    void StartGoToInteraction();
    /// Gets out, or stops walking to the object (the get-out request).
    void InterruptInteraction();
    /// Places the character at the player's car door and starts the entry at once.
    void ForceReachInteraction();
    /// Puts the character straight into `object`'s seat, as at the end of the entry
    /// animation (a race that starts with the driver already in). False without a start spot.
    bool SeatNow(InteractiveObject& object);
    // Animation events, relayed by AnimatorEvents.
    void StartInteraction();
    void RetrieveControlToCharacter();
    void PlayInteractionAudio();

    int GetState() const { return int(state); }
    void SetState(int st) { state = State(st); }

    /// The nearest object in reach from `from`; on equal distances the one entered first.
    InteractiveObject* PickNearest(const sl::Vec3& from) const;
    /// Chooses the first target of the walk to `object`'s door from `from` and sets the
    /// character's `moveTarget` (and `haveToSmoothRotate`); returns which one: 0 the start
    /// spot, 1 front-left, 2 back-left, 3 front-right, 4 back-right, -1 all blocked (front-left).
    int FindPath(InteractiveObject& object, const sl::Vec3& from);

private:
    /// The "Interractiv" triggers the body stands in now.
    std::vector<sl::Ref<sl::Collider>> touching_;
    bool touches(const sl::Collider* c) const;
    void ReachStep();
    void CancelWalk();
    void CollideWithCars(bool collide);
    void RestoreBody(bool toModel);
    sl::Routine RotateAndPlace(sl::Ref<sl::Transform> who, sl::Ref<sl::Transform> target,
                               float duration, float altitude, bool changePos, sl::Vec3 offset);
    sl::Routine DelayedPlace(sl::Ref<sl::Transform> who, sl::Ref<sl::Transform> target,
                             float duration, float altitude);
};
