/*
 * Leads the character into and out of an InteractiveObject, such as a car, as a state machine that
 * starts and ends in Move. Trigger contacts keep the list of objects in reach;
 * StartGoToInteraction picks the nearest, takes control from the player and sets the target that
 * Character::WalkToTarget follows. Touching the start collider leads to ReachStep, which freezes
 * the body and raises a flag, and the next update starts the routines that bring the model onto
 * the seat. StartInteraction is accepted only after that step, and RetrieveControlToCharacter
 * gives the body back through RestoreBody.
 */
#include "game/character/CharacterInteraction.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/character/Character.h"
#include "game/character/IKController.h"
#include "game/character/InteractionCar.h"
#include "game/character/InteractiveObject.h"
#include "game/character/InterractiveCheck.h"
#include "game/character/InterractiveStart.h"
#include "game/core/Config.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/TestGetInCar.h"
#include "game/ui/ManageDialog.h"
#include "game/vehicle/CarPhysics.h"

SL_REGISTER_COMPONENT(CharacterInteraction) {
    using C = CharacterInteraction;
    t.field("state", &C::state)
        .field("character", &C::character)
        .field("characterLerpTime", &C::characterLerpTime)
        .field("currentInteractiveObject", &C::currentInteractiveObject)
        .field("currentInterruptable", &C::currentInterruptable)
        .field("isSmallTriggerReached", &C::isSmallTriggerReached)
        .field("layerMask", &C::layerMask)
        .field("layerCharacter", &C::layerCharacter)
        .field("layerVoiture", &C::layerVoiture)
        .field("haveToSmoothRotate", &C::haveToSmoothRotate)
        .field("ForceGetInCar", &C::ForceGetInCar)
        .state("state", &C::state)
        .state("availableInteractiveObjects", &C::availableInteractiveObjects)
        .state("ForceGetInCar", &C::ForceGetInCar)
        .handler("StartGoToInteraction", &C::StartGoToInteraction)
        .handler("InterruptInteraction", &C::InterruptInteraction)
        .handler("ForceReachInteraction", &C::ForceReachInteraction);
}

namespace {

constexpr float kPathLift = 0.5f;  // the path test runs this high above the feet
// Seconds the model turns on the spot before DelayedPlace begins to move it onto the seat.
constexpr float kDelayedPlace = 0.8f;


// Wider than the test in Character::InputKill, which accepts stepInGame alone: a forced entry may
// begin before the character can die.
bool playableStep() {
    return Config::Step == Config::stepInGame || Config::Step == Config::stepInGameButNotReady ||
           Config::Step == Config::stepIntroCam;
}

// The centre is local to the collider's object, so a volume set off from its origin is still aimed
// at in its middle.
sl::Vec3 spotOf(const sl::Collider& c) {
    sl::Vec3 center = c.center();
    return c.transform().transformPoint(center);
}

}  // namespace

void CharacterInteraction::awake() {
    availableInteractiveObjects.clear();
    startLerpCharacterLocationTrigger = startLerpCharacterLocationTriggerOut = false;
    // The layer pair is a setting of the physics world, not of this component, so an earlier
    // character that ended in the middle of an entry could have left it off.
    CollideWithCars(true);
}

// ---- Reach volumes -------------------------------------------------------------------------

void CharacterInteraction::onTriggerEnter(sl::Collider& other) {
    if (!other.gameObject().compareTag("Interractiv")) return;
    // Both lists refuse duplicates. An object can have several volumes, and each of them resolves
    // to the same parent object.
    if (!touches(&other)) touching_.emplace_back(&other);
    InteractiveObject* object = other.gameObject().getComponentInParent<InteractiveObject>();
    if (object) {
        bool listed = std::any_of(availableInteractiveObjects.begin(), availableInteractiveObjects.end(),
                                  [object](const sl::Ref<InteractiveObject>& r) { return r.get() == object; });
        if (!listed) availableInteractiveObjects.emplace_back(object);
    }
    InteractiveObject* current = currentInteractiveObject.get();
    // Only volumes of the object being walked to steer the walk; brushing past another car's
    // volumes just lists that car.
    if (state == State::WalkToInteraction && current && current->IsOwnTrigger(&other)) {
        if (&other == current->interactionStartCollider.get()) {
            // The state changes before ReachStep, as in the other callers, so the code it calls
            // already finds ReachInteraction.
            state = State::ReachInteraction;
            ReachStep();
        } else if (auto* check = other.gameObject().getComponent<InterractiveCheck>()) {
            Character* c = character.get();
            if (sl::Collider* next = check->nextCheck.get(); c && next) {
                // A check volume is a waypoint: entering it moves the target on to the next one,
                // and so round the car until the start collider is touched.
                c->moveTarget = spotOf(*next);
                haveToSmoothRotate = true;
            }
        }
    }
    if (other.gameObject().getComponent<InterractiveStart>()) isSmallTriggerReached = true;
}

void CharacterInteraction::onTriggerExit(sl::Collider& other) {
    if (!other.gameObject().compareTag("Interractiv")) return;
    // Refs whose collider is gone are swept out along the way, as no exit event can be matched to
    // them any more. The object list below is treated the same.
    std::erase_if(touching_, [&other](const sl::Ref<sl::Collider>& r) { return !r || r.get() == &other; });
    if (InteractiveObject* object = other.gameObject().getComponentInParent<InteractiveObject>())
        std::erase_if(availableInteractiveObjects,
                      [object](const sl::Ref<InteractiveObject>& r) { return !r || r.get() == object; });
    if (other.gameObject().getComponent<InterractiveStart>()) isSmallTriggerReached = false;
}

bool CharacterInteraction::touches(const sl::Collider* c) const {
    // The null test matters: a dead ref also yields null and would otherwise match a missing start
    // collider.
    return c && std::any_of(touching_.begin(), touching_.end(),
                            [c](const sl::Ref<sl::Collider>& r) { return r.get() == c; });
}

// Measures to the object's own position, not to its door. On a tie the one listed first stays:
// distances 3, 2, 2 pick the second. Null when the list is empty or holds only dead refs.
InteractiveObject* CharacterInteraction::PickNearest(const sl::Vec3& from) const {
    InteractiveObject* best = nullptr;
    float bestDistance = 0;
    for (const auto& ref : availableInteractiveObjects) {
        InteractiveObject* o = ref.get();
        if (!o) continue;
        float d = glm::distance(from, o->transform().position());
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

// ---- Getting in ------------------------------------------------------------------------

void CharacterInteraction::StartGoToInteraction() {
    Character* c = character.get();
    // A second request during a walk or while seated is ignored; only Move may start one.
    if (!c || state != State::Move) return;
    InteractiveObject* object = PickNearest(c->transform().position());
    if (!object || !object->InteractionConditionsCheck(*c)) return;
    currentInteractiveObject = object;
    object->StartGoToInteraction(*c);
    object->MoveColliders(*c);
    // With followPhysics still set, this alone switches Character::update from the joystick to
    // WalkToTarget.
    c->canControl = false;
    // Already standing in the door volume (just out of this car): no walk, and no enter
    // event would come to end one.
    if (isSmallTriggerReached || touches(object->interactionStartCollider.get())) {
        state = State::ReachInteraction;
        ReachStep();
        return;
    }
    state = State::WalkToInteraction;
    FindPath(*object, c->transform().position());
    // From here the character's layer no longer collides with the cars' layer, so a car body
    // cannot stop it on the way. RetrieveControlToCharacter or CancelWalk turns the contact on
    // again.
    CollideWithCars(false);
}

// Tries the door first, then the four check volumes in array order, and takes the first one with a
// free line. If the door and FL are blocked and BL is free, it returns 2 and the walk goes to BL,
// whose nextCheck leads on. The result is the index, or -1 when nothing is free.
int CharacterInteraction::FindPath(InteractiveObject& object, const sl::Vec3& from) {
    Character* c = character.get();
    const sl::Vec3 lift(0, kPathLift, 0);
    sl::Collider* targets[] = {object.interactionStartCollider.get(), object.checkColliderFL.get(),
                               object.checkColliderBL.get(), object.checkColliderFR.get(),
                               object.checkColliderBR.get()};
    haveToSmoothRotate = true;
    sl::Vec3 startPoint = object.DoorSpot() + lift;
    // The line starts at the character's x and z but at the height of the lifted door spot, so the
    // test of the door runs level.
    const sl::Vec3 p(from.x, startPoint.y, from.z);
    auto* physics = engine().system<sl::PhysicsWorld>();
    // Brings transforms moved since the last physics step into the query; otherwise a car placed
    // this frame could be tested at its old pose.
    if (physics) physics->syncTransforms();
    int chosen = -1;
    for (int i = 0; i < 5; ++i) {
        if (!targets[i]) continue;
        sl::Vec3 to = i == 0 ? startPoint : spotOf(*targets[i]) + lift;
        sl::RaycastHit hit;
        // Without a physics world nothing counts as blocked, and the first target present is
        // taken.
        bool blocked = physics && physics->linecast(p, to, uint32_t(layerMask),
                                                    sl::QueryTriggers::Ignore, hit);
        if (!blocked) {
            chosen = i;
            break;
        }
    }
    sl::Vec3 target;
    if (chosen == 0) {
        target = object.DoorSpot();
        haveToSmoothRotate = false;
    } else if (chosen > 0) {
        target = spotOf(*targets[chosen]);
    } else {
        // Everything is blocked: head for the front left check volume all the same, or for the
        // door if there is none, so that the walk has a target.
        target = targets[1] ? spotOf(*targets[1]) : object.DoorSpot();
        haveToSmoothRotate = false;
    }
    if (c) c->moveTarget = target;
    return chosen;
}

// Expects the state and currentInteractiveObject to be set by the caller. The body is put on the
// start collider at once, while the model follows over time through the routines that update()
// starts.
void CharacterInteraction::ReachStep() {
    Character* c = character.get();
    InteractiveObject* object = currentInteractiveObject.get();
    if (c && object) {
        if (IKController* k = c->ik.get()) k->SetLookAtWeight(0);
        // Stops Character::update from writing a velocity and from walking on; canControl is
        // already false by now.
        c->followPhysics = false;
        if (sl::RigidBody* rb = c->body.get()) {
            rb->setVelocity({0, 0, 0});
            rb->setKinematic(true);
        }
        // As a trigger the body no longer pushes against the car it sits in. RestoreBody makes it
        // solid again.
        if (sl::Collider* col = c->bodyCollider()) col->setTrigger(true);
        if (sl::Collider* start = object->interactionStartCollider.get())
            c->transform().setPositionAndRotation(start->transform().position(),
                                                  start->transform().rotation());
        startLerpCharacterLocationTrigger = true;
        if (sl::Animator* a = c->animator.get(); a && !object->animatorTriggerStart.empty())
            a->setTrigger(object->animatorTriggerStart);
        object->ReachInteraction(*c);
    }
    // Outside the block above, so the walk also ends when the object has vanished meanwhile.
    if (c) c->StopCharacter();
}

// Skips the walk and the check of the state. The car comes from Config::MyPlayer, which has to be
// set before the call.
void CharacterInteraction::ForceReachInteraction() {
    Character* c = character.get();
    CarPhysics* car = Config::MyPlayer.get();
    InteractiveObject* object = car ? car->interactionCar.get() : nullptr;
    // Without a car to sit in the character would be left without control for good.
    if (!c || !object) return;
    c->canControl = false;
    state = State::ReachInteraction;
    currentInteractiveObject = object;
    if (sl::Collider* start = object->interactionStartCollider.get())
        c->transform().setPositionAndRotation(start->transform().position(), start->transform().rotation());
    ReachStep();
}

bool CharacterInteraction::SeatNow(InteractiveObject& object) {
    Character* c = character.get();
    sl::Collider* start = object.interactionStartCollider.get();
    sl::GameObject* model = c ? c->model() : nullptr;
    // Tested before anything is changed, so a refusal leaves the character as it was.
    if (!c || !start || !model) return false;
    c->canControl = false;
    currentInteractiveObject = &object;
    object.StartGoToInteraction(*c);
    state = State::ReachInteraction;
    CollideWithCars(false);
    ReachStep();
    // The entry's end without its animation: seated, the door shut.
    startLerpCharacterLocationTrigger = false;
    model->transform().setPositionAndRotation(
        start->transform().position() + sl::Vec3(0, object.SteerAltitude, 0), start->transform().rotation());
    if (sl::Animator* a = c->animator.get()) {
        // ReachStep also set the entry trigger. Left pending, it could still start the entry
        // animation after "Driving" has begun.
        if (!object.animatorTriggerStart.empty()) a->resetTrigger(object.animatorTriggerStart);
        a->play("Driving");
    }
    if (auto* car = dynamic_cast<InteractionCar*>(&object))
        if (sl::Animation* door = car->frontLeftDoor.get()) door->stop();
    // No animation event will come on this path, so its call is made by hand. It needs the state
    // ReachInteraction set above.
    StartInteraction();
    // With the car in control the character on foot is switched off; its body stays held, since
    // followPhysics is already false.
    if (Config::PlayerControl == PlayerControlEnum::Car) c->InputChangeControl(false);
    return true;
}

// ---- The per-frame step -------------------------------------------------------------------

void CharacterInteraction::update() {
    Character* c = character.get();
    InteractiveObject* object = currentInteractiveObject.get();
    sl::GameObject* model = c ? c->model() : nullptr;
    if (startLerpCharacterLocationTrigger) {
        // Lowered before the work, so one request starts the routines once, and a request without
        // model or start collider is dropped.
        startLerpCharacterLocationTrigger = false;
        sl::Collider* start = object ? object->interactionStartCollider.get() : nullptr;
        if (model && start) {
            sl::Ref<sl::Transform> who(&model->transform()), target(&start->transform());
            // Two routines share the job: this one only turns the model, from the first frame, and
            // DelayedPlace moves it after the pause.
            startRoutine(RotateAndPlace(who, target, characterLerpTime, object->SteerAltitude, false, {}));
            startRoutine(DelayedPlace(who, target, characterLerpTime, object->SteerAltitude));
        }
    }
    if (startLerpCharacterLocationTriggerOut) {
        startLerpCharacterLocationTriggerOut = false;
        sl::Collider* start = object ? object->interactionStartCollider.get() : nullptr;
        if (model && start) {
            // The door spot is kept in the start collider's own space, so the goal moves along
            // with a car that is still rolling.
            sl::Vec3 door = start->transform().inverseTransformPoint(object->DoorSpot());
            startRoutine(RotateAndPlace(&model->transform(), &start->transform(), characterLerpTime,
                                        0, true, door));
        }
    }

    // The get-in offer: the dialog's button in a race scene (the free mode's pick-up panel
    // comes with the free mode).
    if (Config::SCENE == SceneEnum::Game) {
        if (ManageDialog* dialogs = Config::MyManageDialog.get()) {
            if (state == State::Move)
                dialogs->GetInOutCarUI(availableInteractiveObjects.empty() ? 0 : 1);
            else
                dialogs->GetInOutCarUI(state == State::WalkToInteraction ? 2 : 0);
        }
    }
    // Among the parked cars of free mode the pick-up offers the nearest car, the one a get-in
    // walks to; while walking or seated it keeps the car it has.
    if (Config::SCENE == SceneEnum::Garage && state == State::Move)
        if (TestGetInCar* pickUp = Config::TestGetInCar.get()) {
            InteractiveObject* nearest = c ? PickNearest(c->transform().position()) : nullptr;
            pickUp->InterractWithCar(nearest ? nearest->gameObject().getComponentInParent<CarInfoSmash>() : nullptr);
        }
    if (state == State::Move && !availableInteractiveObjects.empty() && ForceGetInCar && playableStep()) {
        // Lowered before the attempt, so the forced entry is tried once, even if the conditions of
        // the object then refuse it.
        ForceGetInCar = false;
        if (c && c->canControl) StartGoToInteraction();
    }
}

// The refs and the offset are taken by value because the routine lives on after the call that
// started it. Either transform may be destroyed between frames, so both are read anew each time
// and a missing one ends the routine.
sl::Routine CharacterInteraction::RotateAndPlace(sl::Ref<sl::Transform> who, sl::Ref<sl::Transform> target,
                                                 float duration, float altitude, bool changePos,
                                                 sl::Vec3 offset) {
    float i = 0;
    // A duration of 0 gives a rate so high that the first frame with any time in it finishes the
    // move.
    const float rate = duration > 0 ? 1 / duration : 1e6f;
    while (true) {
        sl::Transform* w = who.get();
        sl::Transform* t = target.get();
        if (!w || !t) co_return;
        i += time().deltaTime() * rate;
        // The share applies to the gap that is left, not to the whole way. With a duration of 0.5
        // and frames of 0.1 s it is 0.2, 0.4, 0.6, 0.8 and 1, leaving 80, 48, 19, 4 and 0 percent.
        // The final share of 1 lands exactly on the goal.
        const float k = std::clamp(i, 0.0f, 1.0f);
        if (changePos) {
            sl::Vec3 goal = t->transformPoint(offset) + sl::Vec3(0, altitude, 0);
            w->setPosition(w->position() + (goal - w->position()) * k);
        }
        w->setRotation(glm::slerp(w->rotation(), t->rotation(), k));
        if (i >= 1) co_return;
        co_await sl::nextFrame();
    }
}

// Same easing as RotateAndPlace, for the position alone. The goal is read from the target each
// frame, so a moving car is followed until the end.
sl::Routine CharacterInteraction::DelayedPlace(sl::Ref<sl::Transform> who, sl::Ref<sl::Transform> target,
                                               float duration, float altitude) {
    co_await sl::waitSeconds(kDelayedPlace);
    float i = 0;
    const float rate = duration > 0 ? 1 / duration : 1e6f;
    while (true) {
        sl::Transform* w = who.get();
        sl::Transform* t = target.get();
        if (!w || !t) co_return;
        i += time().deltaTime() * rate;
        sl::Vec3 goal = t->position() + sl::Vec3(0, altitude, 0);
        w->setPosition(w->position() + (goal - w->position()) * std::clamp(i, 0.0f, 1.0f));
        if (i >= 1) co_return;
        co_await sl::nextFrame();
    }
}

// ---- Animation events ----------------------------------------------------------------------

void CharacterInteraction::StartInteraction() {
    // Lets a late or repeated animation event pass without effect.
    if (state != State::ReachInteraction) return;
    InteractiveObject* object = currentInteractiveObject.get();
    if (object && object->isInterruptable) {
        // Only this state can be left through InterruptInteraction. An object that is not
        // interruptable goes to Interact and ends through RetrieveControlToCharacter.
        state = State::ContinuouslyInteract;
        currentInterruptable = object;
    } else {
        state = State::Interact;
    }
    if (Character* c = character.get(); c && object) object->StartInteraction(*c);
}

void CharacterInteraction::RetrieveControlToCharacter() {
    // ContinuouslyInteract is not accepted: the way out has to reach the state
    // InterruptInteraction first, or the character would get its body back while still seated.
    if (state != State::Interact && state != State::InterruptInteraction) return;
    state = State::Move;
    CollideWithCars(true);
    Character* c = character.get();
    if (!c) return;
    if (InteractiveObject* object = currentInteractiveObject.get()) object->RetrieveControlToCharacter(*c);
    // The body steps out where the model stands, outside the car: left under the seat it
    // would be pushed out of the car's body (or snap the character back in).
    RestoreBody(true);
}

void CharacterInteraction::PlayInteractionAudio() {
    Character* c = character.get();
    if (InteractiveObject* object = currentInteractiveObject.get(); c && object)
        object->PlayInteractionAudio(*c);
}

// ---- Getting out ---------------------------------------------------------------------------

void CharacterInteraction::InterruptInteraction() {
    if (state == State::WalkToInteraction) {
        CancelWalk();
        // The walk to this object is over, so it is offered again.
        if (InteractiveObject* object = currentInteractiveObject.get()) object->SetAvailability(true);
    } else if (state == State::ContinuouslyInteract) {
        Character* c = character.get();
        if (InteractiveObject* object = currentInterruptable.get(); object && c)
            object->InterruptInteraction(*c);
        // The object handles the exit itself; the flag makes the next update ease the model to the
        // door spot.
        startLerpCharacterLocationTriggerOut = true;
    }
}

void CharacterInteraction::CancelWalk() {
    if (Character* c = character.get()) c->StopCharacter();
    RestoreBody(true);
    state = State::Move;
    CollideWithCars(true);
}

// Undoes ReachStep: control, physics and the solid collider come back, and the tree leaves
// whatever parent it was given. With toModel the body moves to the model, otherwise it keeps its
// place.
void CharacterInteraction::RestoreBody(bool toModel) {
    Character* c = character.get();
    if (!c) return;
    c->StopCharacter();
    c->canControl = c->followPhysics = true;
    if (IKController* k = c->ik.get()) k->SetLookAtWeight(1);
    if (sl::RigidBody* rb = c->body.get()) {
        // Freed first, so that the zero velocity applies to a body physics moves again.
        rb->setKinematic(false);
        rb->setVelocity({0, 0, 0});
    }
    if (sl::Collider* col = c->bodyCollider()) col->setTrigger(false);
    // Detaching keeps the world pose, so the model's position and forward read below still hold.
    if (sl::Transform* root = c->originalParent.get()) root->setParent(nullptr, true);
    sl::GameObject* model = c->model();
    if (!model) return;
    sl::Vec3 forward = model->transform().forward();
    // Flattened so the body stands upright even if the model leans. A model facing straight up or
    // down leaves no length to normalise, and the body's own forward is used.
    forward.y = 0;
    if (glm::length(forward) < 1e-6f) forward = c->transform().forward();
    forward = glm::normalize(forward);
    if (toModel) c->transform().setPosition(model->transform().position());
    c->transform().setForward(forward);
    // Goal and current heading are set together; an old goal would turn the character away as soon
    // as it walks.
    c->goalHorizontalForward = c->horizontalForward = forward;
}

// Works on the whole pair of layers, so it holds for everything on them and not just this
// character. The physics call asks whether to ignore, hence the negation.
void CharacterInteraction::CollideWithCars(bool collide) {
    if (auto* physics = engine().system<sl::PhysicsWorld>())
        physics->setIgnoreLayerCollision(layerCharacter, layerVoiture, !collide);
}
