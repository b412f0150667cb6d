// Getting into and out of cars: the objects in reach and the pick of the nearest, the path to
// the door, the state machine and the requests it ignores, and whole entries and exits on a
// real car.
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/vehicle/VehicleController.h"
#include "game/character/InteractionCar.h"
#include "game/character/InteractiveObject.h"
#include "tests/game/character/CharacterTest.h"

namespace {

using State = CharacterInteraction::State;

// Checks how the character picks a car, finds a way to its door, gets in and gets out again. The
// helpers build simple targets, trigger spots and solid blocks for the choice and path tests,
// while the other tests use a real car. A get-in request leads from Move through
// WalkToInteraction, which is skipped at the door, and ReachInteraction to ContinuouslyInteract; a
// get-out request leads through InterruptInteraction back to Move. Control, camera focus, engine
// and layer collisions change along with the state, so the tests check them together. Frames have
// to run between a request and its end, because the animations take time.
struct InteractionTest : CharacterTest {
    InteractiveObject& objectAt(const sl::Vec3& p) {
        sl::GameObject& o = scene().createObject("Object");
        o.transform().setPosition(p);
        return o.addComponent<InteractiveObject>();
    }
    sl::Collider& trigger(const sl::Vec3& p, const char* name = "Spot") {
        sl::GameObject& o = scene().createObject(name);
        o.setLayer(2);
        o.setTag("Interractiv");
        o.transform().setPosition(p);
        auto& box = o.addComponent<sl::BoxCollider>();
        box.setSize({0.8f, 1.8f, 0.8f});
        box.setTrigger(true);
        return box;
    }
    void blocker(const sl::Vec3& p) {
        sl::GameObject& o = scene().createObject("Blocker");
        o.setLayer(8);
        o.transform().setPosition(p);
        // Left solid, unlike the spots, so that it can stand in the way of a path.
        o.addComponent<sl::BoxCollider>().setSize({1, 1, 1});
    }
    /// Character at the door of `car`, on foot, in reach after a physics step.
    Character& atDoor(CarPhysics& car) {
        Character* c = Character::SpawnAtCar(*engine, 0, car);
        // The focus has to be on the character first, as the get-in request is refused without
        // control.
        camera->ChangeControlFocus(PlayerControlEnum::Character, true);
        frame();
        return *c;
    }
    // The height is in the car's own space, so it can be compared with the model's local position
    // wherever the car stands.
    float seatedHeightOf(CarPhysics& car) { return car.interactionCar->SteerAltitude; }
};

TEST_F(InteractionTest, TheNearestObjectInReachIsPickedAndTiesGoToTheFirstEntered) {
    struct Case {
        const char* what;
        std::vector<sl::Vec3> objects;  // in the order their triggers were entered
        int picked;
    };
    // In the first case the distances are 3, 2 and about 7.1, so index 1 wins. In the third they
    // are 4, 4 and 3.9, so the last entry replaces the first.
    const Case cases[] = {
        {"nearest wins", {{3, 0, 0}, {0, 0, 2}, {5, 0, 5}}, 1},
        {"equal distances: first entered", {{2, 0, 0}, {0, 0, 2}, {-2, 0, 0}}, 0},
        {"a later one must be strictly nearer", {{0, 0, 4}, {4, 0, 0}, {0, 0, 3.9f}}, 2},
        {"one", {{10, 0, 10}}, 0},
    };
    Character& c = spawnCharacter();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The list alone decides the pick; objects of earlier cases stay in the scene but no
        // longer count.
        c.interaction->availableInteractiveObjects.clear();
        std::vector<InteractiveObject*> made;
        for (const sl::Vec3& p : k.objects) {
            made.push_back(&objectAt(p));
            // Both lists are filled in the same order, so the picked index of the case finds the
            // expected object.
            c.interaction->availableInteractiveObjects.emplace_back(made.back());
        }
        EXPECT_EQ(c.interaction->PickNearest({0, 0, 0}), made[size_t(k.picked)]);
    }
    c.interaction->availableInteractiveObjects.clear();
    // With nothing in reach the result is null, so callers have to check it.
    EXPECT_EQ(c.interaction->PickNearest({0, 0, 0}), nullptr);
}

TEST_F(InteractionTest, ThePathTriesTheDoorThenFrontLeftBackLeftFrontRightBackRight) {
    struct Case {
        const char* what;
        std::vector<int> blocked;  // 0 door, 1 FL, 2 BL, 3 FR, 4 BR
        int chosen;
        bool smooth;
    };
    // The result -1 means that no path was clear; the character then still heads for the
    // front-left spot but turns at once. The smooth turn belongs to a detour over a free corner,
    // not to the direct way to the door.
    const Case cases[] = {
        {"the door in sight", {}, 0, false},
        {"door blocked: front-left", {0}, 1, true},
        {"then back-left", {0, 1}, 2, true},
        {"then front-right", {0, 1, 2}, 3, true},
        {"then back-right", {0, 1, 2, 3}, 4, true},
        {"all blocked: front-left, turning at once", {0, 1, 2, 3, 4}, -1, false},
        {"only the door blocked by something else", {1, 2}, 0, false},
    };
    // Targets far apart around the character at the origin, each blocker near its own target.
    const sl::Vec3 spots[] = {{0, 0, 10}, {-10, 0, 0}, {-7, 0, -7}, {10, 0, 0}, {7, 0, -7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Character& c = spawnCharacter();
        InteractiveObject& o = objectAt({0, 0, 5});
        o.interactionStartCollider = &trigger(spots[0]);
        o.checkColliderFL = &trigger(spots[1]);
        o.checkColliderBL = &trigger(spots[2]);
        o.checkColliderFR = &trigger(spots[3]);
        o.checkColliderBR = &trigger(spots[4]);
        // At 0.8 of the way the cube stands in front of its target: for the door it is centred at
        // z = 8 and the target is at 10. Raising it by 0.5 sets the 1 m cube on the ground.
        for (int b : k.blocked) blocker(spots[b] * 0.8f + sl::Vec3(0, 0.5f, 0));
        EXPECT_EQ(c.interaction->FindPath(o, {0, 0, 0}), k.chosen);
        // The fallback has no index of its own, so -1 is mapped to the front-left spot before the
        // lookup.
        const sl::Vec3 expected = k.chosen < 0 ? spots[1] : spots[k.chosen];
        EXPECT_NEAR(glm::distance(c.moveTarget, expected), 0, 1e-4);
        EXPECT_EQ(c.interaction->haveToSmoothRotate, k.smooth);
        // Loops over a copy of the roots, because destroying an object changes the real list. A
        // blocker left behind would close a path in the next case.
        for (sl::GameObject* r : std::vector<sl::GameObject*>(scene().roots()))
            if (r->name() == "Blocker" || r->name() == "Spot" || r->name() == "Object" || r->name() == "Character")
                scene().destroyImmediate(*r);
    }
}

TEST_F(InteractionTest, GettingInSeatsTheDriverWithTheEngineOnAndTheCameraOnTheCar) {
    CarPhysics& car = spawnCar(0);
    Character& c = atDoor(car);
    EXPECT_EQ(c.interaction->availableInteractiveObjects.size(), 1u);
    c.InputInteraction(true);
    // Long enough for the door animation to have started, but too short for the entry to finish.
    run(0.3);
    EXPECT_EQ(c.interaction->state, State::ReachInteraction) << "spawned at the door: no walk";
    // While kinematic, the body is not pushed about by forces or contacts as the character climbs
    // in.
    EXPECT_TRUE(c.body->isKinematic());
    EXPECT_TRUE(car.DoorLeft->getComponent<sl::Animation>()->isPlaying("DoorIn"));
    run(2.5);
    EXPECT_EQ(c.interaction->state, State::ContinuouslyInteract);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Car);
    EXPECT_TRUE(car.vehicle()->isEngineRunning());
    EXPECT_EQ(camera->target.get(), &car.transform());
    EXPECT_FALSE(c.enabled());
    // Seated: the model on the seat, the tree riding with the car.
    sl::Transform& model = c.model()->transform();
    // Measured in the car's space, so settling on its suspension or a small shift of the car does
    // not upset the check.
    sl::Vec3 local = car.transform().inverseTransformPoint(model.position());
    EXPECT_NEAR(local.y, seatedHeightOf(car), 0.03);
    EXPECT_LT(std::abs(local.x), 0.6f);
    // The whole character hangs under the car, so it follows each movement of the car without
    // physics of its own.
    EXPECT_TRUE(Config::MyCharacterGO->transform().isChildOf(car.transform()));
    EXPECT_EQ(c.animator->currentStateInfo().name, "Driving");
}

TEST_F(InteractionTest, GettingOutStandsTheCharacterBesideTheCarInControl) {
    CarPhysics& car = spawnCar(0);
    Character& c = atDoor(car);
    c.InputInteraction(true);
    run(3);
    ASSERT_EQ(c.interaction->state, State::ContinuouslyInteract);
    c.InputInteraction(false);
    // Control and engine change within the request itself; the character is still climbing out and
    // reaches Move only later.
    EXPECT_EQ(c.interaction->state, State::InterruptInteraction);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Character);
    EXPECT_FALSE(car.vehicle()->isEngineRunning());
    run(2.5);
    EXPECT_EQ(c.interaction->state, State::Move);
    EXPECT_TRUE(c.canControl);
    EXPECT_TRUE(c.followPhysics);
    EXPECT_FALSE(c.body->isKinematic());
    EXPECT_FALSE(c.bodyCollider()->isTrigger());
    // Without the detachment the character would go on moving with the car after getting out.
    EXPECT_EQ(Config::MyCharacterGO->transform().parent(), nullptr);
    sl::Vec3 local = car.transform().inverseTransformPoint(c.transform().position());
    // The driver's side is at negative x in the car's space, so being outside means lying below
    // -1.1.
    EXPECT_LT(local.x, -1.1f) << "outside the driver's side";
    EXPECT_NEAR(c.transform().position().y, 0, 0.1);
    EXPECT_TRUE(car.interactionCar->isAvailable);
    EXPECT_FALSE(world->getIgnoreLayerCollision(12, 8)) << "car and character collide again";
    // And walks away.
    hold(c, 0, 1, 1);
    EXPECT_NEAR(c.speed(), 0.75f, 0.02);
}

TEST_F(InteractionTest, FromThePassengerSideTheCharacterWalksRoundTheWaypoints) {
    CarPhysics& car = spawnCar(0);
    // A yaw of -90 faces -X, towards the car at the origin.
    Character& c = spawnCharacter({2.6f, 0, 0}, -90);  // right of the car, facing it
    camera->ChangeControlFocus(PlayerControlEnum::Character, true);
    run(0.1);
    ASSERT_EQ(c.interaction->availableInteractiveObjects.size(), 0u) << "out of reach";
    // Added by hand because the character stands outside the trigger, yet the request needs a car
    // in the list to walk to.
    c.interaction->availableInteractiveObjects.emplace_back(car.interactionCar.get());
    c.InputInteraction(true);
    EXPECT_EQ(c.interaction->state, State::WalkToInteraction);
    // The layer pair is ignored for the walk, so the character cannot get stuck on the body of the
    // car. It has to be restored afterwards, as the exit and cancel tests check.
    EXPECT_TRUE(world->getIgnoreLayerCollision(12, 8)) << "brushes past the car";
    EXPECT_NEAR(glm::distance(c.moveTarget, car.interactionCar->checkColliderFR->transform().position()), 0, 1e-3)
        << "the door and the left corners are behind the car";
    float longest = 0;
    // The limit of 1500 frames is 30 s, so a walk that gets stuck fails the next check instead of
    // hanging the test.
    for (int i = 0; i < 1500 && c.interaction->state == State::WalkToInteraction; ++i) {
        frame();
        longest += 0.02f;
    }
    EXPECT_EQ(c.interaction->state, State::ReachInteraction) << "after " << longest << " s";
    run(3);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Car);
}

TEST_F(InteractionTest, GetOutWhileWalkingToTheDoorCancelsTheWalk) {
    CarPhysics& car = spawnCar(0);
    Character& c = spawnCharacter({2.6f, 0, 0}, -90);
    camera->ChangeControlFocus(PlayerControlEnum::Character, true);
    frame();
    c.interaction->availableInteractiveObjects.emplace_back(car.interactionCar.get());
    c.InputInteraction(true);
    run(1);
    ASSERT_EQ(c.interaction->state, State::WalkToInteraction);
    // The car is taken from the start of the walk, not only once someone sits in it, so cancelling
    // has to release it.
    EXPECT_FALSE(car.interactionCar->isAvailable);
    // No frame runs after this, so the cancel has to restore control, the car and the layer
    // collision at once. There is no exit animation to wait for.
    c.InputInteraction(false);
    EXPECT_EQ(c.interaction->state, State::Move);
    EXPECT_TRUE(c.canControl);
    EXPECT_TRUE(car.interactionCar->isAvailable);
    EXPECT_FALSE(world->getIgnoreLayerCollision(12, 8));
    EXPECT_EQ(c.directionMagnitude, 0);
}

TEST_F(InteractionTest, RequestsAndEventsInTheWrongStateAreIgnored) {
    CarPhysics& car = spawnCar(0);
    Character& c = atDoor(car);
    CharacterInteraction& i = *c.interaction;
    // In Move: no get-out, no animation events.
    i.InterruptInteraction();
    i.StartInteraction();
    i.RetrieveControlToCharacter();
    EXPECT_EQ(i.state, State::Move);
    EXPECT_TRUE(c.canControl);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Character);
    // Outside Move no second get-in; outside ReachInteraction no start event.
    for (State s : {State::WalkToInteraction, State::ReachInteraction, State::Interact,
                    State::ContinuouslyInteract, State::InterruptInteraction}) {
        SCOPED_TRACE(int(s));
        // The state is set directly, without the steps that normally lead to it, so only the guard
        // at the start of each method is tested.
        i.state = s;
        i.StartGoToInteraction();
        EXPECT_EQ(i.state, s);
        // A refused get-in must not take control away first, or the player would be left unable to
        // move.
        EXPECT_TRUE(c.canControl);
        // ReachInteraction is left out because the start event is valid there.
        if (s != State::ReachInteraction) {
            i.StartInteraction();
            EXPECT_EQ(i.state, s);
        }
        // These two states are left out because handing control back is valid at the end of an
        // entry and of an exit.
        if (s != State::Interact && s != State::InterruptInteraction) {
            i.RetrieveControlToCharacter();
            EXPECT_EQ(i.state, s);
        }
    }
    // The walk's request without control is refused by the character.
    i.state = State::Move;
    c.canControl = false;
    c.InputInteraction(true);
    EXPECT_EQ(i.state, State::Move);
}

TEST_F(InteractionTest, ForcedEntryWaitsForAPlayableStepAndSkipsTheWalkAtTheDoor) {
    CarPhysics& car = spawnCar(0);
    Config::Step = Config::stepRotation;
    Character& c = atDoor(car);
    // The request is remembered, not dropped: its flag stays set through the intro and clears when
    // the entry begins.
    c.ForceGetInCar();
    run(0.5);
    EXPECT_EQ(c.interaction->state, State::Move) << "not during the intro";
    EXPECT_TRUE(c.interaction->ForceGetInCar);
    Config::Step = Config::stepInGameButNotReady;
    // One frame is enough to go from Move to ReachInteraction, which shows that no walk takes
    // place.
    frame();
    EXPECT_EQ(c.interaction->state, State::ReachInteraction);
    EXPECT_FALSE(c.interaction->ForceGetInCar);
    run(2.5);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Car);
}

TEST_F(InteractionTest, ForceReachNeedsAPlayerCar) {
    Character& c = walker();
    // Without a registered car the call has to leave the state and control untouched; taking
    // control first would strand the character.
    Config::MyPlayer = nullptr;
    c.interaction->ForceReachInteraction();
    EXPECT_EQ(c.interaction->state, State::Move);
    EXPECT_TRUE(c.canControl) << "never left without control";
    CarPhysics& car = spawnCar(0, {5, 0.05f, 5});
    // The character is moved to the door spot within the call, from the origin to a car about 7 m
    // away, with no frame in between.
    c.interaction->ForceReachInteraction();
    EXPECT_EQ(c.interaction->state, State::ReachInteraction);
    EXPECT_NEAR(glm::distance(c.transform().position(),
                              car.interactionCar->interactionStartCollider->transform().position()), 0, 1e-4);
}

TEST_F(InteractionTest, ACarWithoutItsLeftDoorIsEnteredAndLeftWithoutDoorAnimations) {
    CarPhysics& car = spawnCar(0);
    // Only the parts below the door node go, and the node with its Animation stays, so the test
    // can still ask whether it plays. The children are copied first, because destroying them
    // changes the list.
    for (sl::Transform* part : std::vector<sl::Transform*>(car.DoorLeft->transform().children()))
        scene().destroyImmediate(part->gameObject());
    ASSERT_TRUE(car.isDoorLeftDestroyed());
    Character& c = atDoor(car);
    sl::Animation* door = car.DoorLeft->getComponent<sl::Animation>();
    c.InputInteraction(true);
    run(3);
    EXPECT_FALSE(door->isPlaying());
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Car);
    c.InputInteraction(false);
    // Checked early in the exit, when a door animation would still be running.
    run(0.2);
    EXPECT_FALSE(door->isPlaying());
    run(2.5);
    EXPECT_EQ(c.interaction->state, State::Move);
}

TEST_F(InteractionTest, APassengerSeatNeitherStartsTheEngineNorMovesTheCamera) {
    CarPhysics& car = spawnCar(0);
    car.interactionCar->isPassenger = true;
    Character& c = atDoor(car);
    // Switched off beforehand, so an engine found running later could only have been started by
    // the entry.
    car.InputStartEngine(false);
    c.InputInteraction(true);
    run(3);
    EXPECT_EQ(c.interaction->state, State::ContinuouslyInteract);
    EXPECT_FALSE(car.vehicle()->isEngineRunning());
    // A passenger ends in the same seated state as a driver, but the player's control and the
    // camera stay with the character.
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Character);
    EXPECT_EQ(camera->target.get(), &c.transform());
}

TEST_F(InteractionTest, SeatInCarPutsTheDriverInAtOnce) {
    CarPhysics& car = spawnCar(3, {4, 0.05f, 0}, 30);
    spawnCar(0);  // registers last: another car is the registry's
    Config::PlayerControl = PlayerControlEnum::Car;
    Character* c = Character::SpawnAtCar(*engine, 1, car);
    ASSERT_TRUE(c);
    // The state is checked before any frame runs, so seating cannot rely on the entry animation or
    // its events.
    ASSERT_TRUE(c->SeatInCar(car));
    // Seating has to make this car the player's, although the other one registered later.
    EXPECT_EQ(Config::MyPlayer.get(), &car);
    EXPECT_EQ(c->interaction->state, State::ContinuouslyInteract);
    EXPECT_FALSE(c->enabled());
    // One frame lets the model take up its place on the seat before its height is measured.
    frame();
    sl::Vec3 local = car.transform().inverseTransformPoint(c->model()->transform().position());
    EXPECT_NEAR(local.y, seatedHeightOf(car), 0.03);
    // A driver seated at once has to be able to leave in the ordinary way, so seating must set up
    // what the exit needs.
    c->InputInteraction(false);
    run(2.5);
    EXPECT_EQ(c->interaction->state, State::Move);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Character);
}

}  // namespace
