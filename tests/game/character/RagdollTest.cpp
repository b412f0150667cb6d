// Death: who may die and when, the ragdoll's launch, its bones, and the blood and hit sounds
// of hard impacts.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "game/character/BloodController.h"
#include "tests/game/character/CharacterTest.h"

namespace {

// Checks how a character dies: which game states allow a kill, how the body is launched, and what
// the blood controller does with later impacts. A test spawns a walker or a seated driver, ends
// its life through InputKill or a collision with terrain, then reads the ragdoll, the bones and
// the static Config state. The character behaviour goes away one frame after the kill, so tests
// fetch the ragdoll pointer while it is alive. Cases that loop over several characters destroy
// each one before spawning the next.
struct RagdollTest : CharacterTest {
    BloodController& blood() {
        sl::GameObject& o = scene().createObject("Blood");
        auto& b = o.addComponent<BloodController>();
        b.effectBlood = "effects/BloodRed";
        b.effectBloodGreen = "effects/BloodGreen";
        return b;
    }
    /// The driver seated in a car moving at `velocity`.
    Character& driver(CarPhysics& car) {
        Config::PlayerControl = PlayerControlEnum::Car;
        Character* c = Character::SpawnAtCar(*engine, 0, car);
        c->SeatInCar(car);
        camera->ChangeControlFocus(PlayerControlEnum::Car, true);
        frame();
        return *c;
    }
    int count(const std::string& name) {
        int n = 0;
        // Counts live root objects by exact name. An object already marked for destruction may
        // still be listed among the roots, so it is left out.
        for (sl::GameObject* r : scene().roots()) n += r->name() == name && !r->isDestroyPending();
        return n;
    }
};

// On foot the body's own velocity is kept and the car's is ignored. From a car the body's is
// ignored: the result is three quarters of the car's velocity, plus 5 upwards, plus 1.4 along x
// against the sign of side. For a car at (8, -4, 0) and side 1 that is 6 - 1.4 = 4.6 and -3 + 5 =
// 2.
TEST_F(RagdollTest, LaunchVelocityOnFootAndFromTheCar) {
    struct Case {
        bool driving;
        sl::Vec3 body, car;
        int side;
        sl::Vec3 expected;
    };
    const Case cases[] = {
        {false, {0.5f, -1, 0.7f}, {0, 0, 20}, 1, {0.5f, -1, 0.7f}},
        {true, {0, 0, 0}, {0, 0, 20}, 1, {-1.4f, 5, 15}},
        {true, {0, 0, 0}, {0, 0, 20}, -1, {1.4f, 5, 15}},
        {true, {3, 3, 3}, {8, -4, 0}, 1, {4.6f, 2, 0}},
    };
    for (const Case& k : cases) {
        sl::Vec3 v = RagdollController::LaunchVelocity(k.driving, k.body, k.car, k.side);
        EXPECT_NEAR(glm::distance(v, k.expected), 0, 1e-4);
    }
}

TEST_F(RagdollTest, ADriverKilledAt20MetresASecondIsThrownOutAsARagdoll) {
    CarPhysics& car = spawnCar(0, {0, 20, 0});
    Character& c = driver(car);
    car.body()->setUseGravity(false);
    // Replaces whatever speed the car picked up during the frame in driver(). No frame runs before
    // the kill, so the launch starts from exactly 20 and gives 0.75 × 20 = 15 along z.
    car.body()->setVelocity({0, 0, 20});
    // Must exist before the kill: nothing hands it to the character, yet InputKill marks it dead.
    BloodController& b = blood();
    RagdollController* rag = c.ragdoll.get();
    c.InputKill();
    EXPECT_FALSE(rag->isAlive);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Ragdoll);
    EXPECT_EQ(camera->target.get(), rag->Hips.get());
    EXPECT_EQ(Config::MyCharacterGO->transform().parent(), nullptr) << "out of the car";
    EXPECT_TRUE(world->getIgnoreLayerCollision(12, 8));
    EXPECT_TRUE(b.isDead);
    for (auto& r : rag->allR) {
        sl::Vec3 v = r->velocity();
        EXPECT_FALSE(r->isKinematic());
        EXPECT_NEAR(v.y, 5, 1e-3);
        EXPECT_NEAR(v.z, 15, 1e-3);
        // The side of the exit is not fixed here, so either sign passes.
        EXPECT_NEAR(std::abs(v.x), 1.4f, 1e-3);
        EXPECT_EQ(r->collisionDetection(), sl::CollisionDetection::Continuous);
    }
    for (auto& col : rag->allC) EXPECT_FALSE(col->isTrigger());
    frame();
    EXPECT_FALSE(Config::MyCharacter) << "the character behaviour is gone";
    EXPECT_FALSE(rag->gameObject().getComponent<sl::Animator>());
    // The launch first carries the body upwards at 5 m/s, so the fall shows only after a while.
    run(3);
    EXPECT_LT(rag->Hips->position().y, 19) << "falls";
}

TEST_F(RagdollTest, OnFootTheBonesKeepTheWalkAndFallToTheGround) {
    Character& c = walker();
    hold(c, 0, 1, 1);
    // A copy taken before the kill, to compare with the bones: on foot there is no extra push.
    const sl::Vec3 walking = c.body->velocity();
    RagdollController* rag = c.ragdoll.get();
    for (auto& col : rag->allC) EXPECT_TRUE(col->isTrigger()) << "alive: the bones are triggers";
    c.InputKill();  // no blood controller in this scene: still a ragdoll
    EXPECT_FALSE(rag->isAlive);
    for (auto& r : rag->allR) EXPECT_NEAR(glm::distance(r->velocity(), walking), 0, 1e-3);
    run(3);
    EXPECT_LT(rag->Hips->position().y, 0.45f) << "lying on the ground";
    // The lower bound catches a body that sinks through the ground.
    EXPECT_GT(rag->Hips->position().y, 0);
}

TEST_F(RagdollTest, KillsOutsidePlayOrWithoutControlAndSecondKillsDoNothing) {
    struct Case {
        const char* what;
        int step;
        PlayerControlEnum control;
        bool dies;
    };
    const Case cases[] = {
        {"countdown", Config::stepInGameButNotReady, PlayerControlEnum::Character, false},
        {"pause", Config::stepPause, PlayerControlEnum::Character, false},
        {"win", Config::stepWinMission, PlayerControlEnum::Character, false},
        {"shop view: nobody in control", Config::stepInGame, PlayerControlEnum::None, false},
        {"on foot, playing", Config::stepInGame, PlayerControlEnum::Character, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Character& c = walker();
        // Step and control are set after the spawn, so InputKill sees exactly the state of this
        // case.
        Config::Step = k.step;
        Config::PlayerControl = k.control;
        RagdollController* rag = c.ragdoll.get();
        c.InputKill();
        EXPECT_EQ(rag->isAlive, !k.dies);
        if (k.dies) {
            // A second kill in the same call chain finds the character already dead.
            Config::PlayerControl = PlayerControlEnum::Character;
            c.InputKill();
            // Control was put back to Character by hand and the step is still in play, so only the
            // dead state can stop the second kill. A repeated hand-over would show as Ragdoll.
            EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Character) << "no second hand-over";
        }
        frame();
        scene().destroyImmediate(*Config::MyCharacterGO);
        // The next walker is again spawned in play, whatever step this case used.
        Config::Step = Config::stepInGame;
    }
}

TEST_F(RagdollTest, TouchingTerrainOnFootKills) {
    Character& c = walker();
    sl::GameObject& wall = scene().createObject("Wall");
    wall.setTag("Terrain");
    wall.setLayer(9);
    wall.transform().setPosition({0, 1, 1.2f});
    // Centred at z 1.2 and 0.5 deep, the wall has its near face at z 0.95, hence the limit of 1
    // for the hips.
    wall.addComponent<sl::BoxCollider>().setSize({4, 2, 0.5f});
    RagdollController* rag = c.ragdoll.get();
    hold(c, 0, 1, 1.5);
    EXPECT_LT(rag->Hips->position().z, 1) << "stopped by the wall";
    EXPECT_FALSE(rag->isAlive);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Ragdoll);
}

TEST_F(RagdollTest, ACarCrashingIntoTerrainThrowsItsDriverOut) {
    CarPhysics& car = spawnCar(0);
    Character& c = driver(car);
    RagdollController* rag = c.ragdoll.get();
    sl::GameObject& wall = scene().createObject("Rock");
    wall.setTag("Terrain");
    wall.setLayer(9);
    wall.transform().setPosition({0, 1, 6});
    wall.addComponent<sl::BoxCollider>().setSize({6, 2, 1});
    car.body()->setVelocity({0, 0, 12});
    // At 12 m/s one second is ample to reach the rock, whose near face is at z 5.5.
    run(1);
    EXPECT_FALSE(rag->isAlive);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Ragdoll);
    EXPECT_EQ(Config::MyCharacterGO->transform().parent(), nullptr);
}

TEST_F(RagdollTest, HardImpactsAfterDeathGiveOneHitAndOneBloodEvery0_3Seconds) {
    BloodController& b = blood();
    b.GetColisionFromPart({0, 0, 0}, 10);
    EXPECT_EQ(b.hits, 0) << "not dead yet";
    b.GoDeath();
    EXPECT_TRUE(b.isDead);
    EXPECT_TRUE(b.enabled());
    struct Step {
        float waitBefore;  // game seconds
        float speed;
        int hits;
    };
    // The limit of 4 is inclusive. Ignored impacts do not restart the 0.3 s wait: the fifth step
    // comes only 0.14 s after an ignored one, but 0.34 s after the last counted hit, so it counts.
    const Step steps[] = {
        {0, 3.9f, 0},   // too soft
        {0, 4, 1},      // hard
        {0.1f, 9, 1},   // within 0.3 s of the last
        {0.1f, 9, 1},
        {0.14f, 9, 2},  // 0.34 s later
        {0.5f, 2, 2},
    };
    for (const Step& s : steps) {
        run(s.waitBefore);
        b.GetColisionFromPart({1, 0, 2}, s.speed);
        EXPECT_EQ(b.hits, s.hits) << "at " << s.speed << " m/s";
    }
    // Both effects are still alive here, the first one 0.84 s after it appeared; the 2 s run below
    // outlasts them.
    EXPECT_EQ(count("BloodRed"), 2);
    EXPECT_EQ(count("BloodGreen"), 0);
    run(2);
    EXPECT_EQ(count("BloodRed"), 0) << "the effect removes itself";
}

TEST_F(RagdollTest, TheDeathCryIsInTheCharactersVoice) {
    BloodController& b = blood();
    for (int id : {1, 0}) {  // Lena, then Jack
        SCOPED_TRACE(id);
        // The controller is shared by both passes and the first kill leaves it dead; without the
        // reset the isDead check would prove nothing the second time.
        b.isDead = false;
        Character& c = spawnCharacter({0, 0, 0}, 0, id);
        // A kill does nothing while nobody is in control, so the character gets it first.
        camera->ChangeControlFocus(PlayerControlEnum::Character, true);
        c.InputKill();
        EXPECT_EQ(b.isMale, id == 0);
        EXPECT_TRUE(b.isDead);
        frame();
        scene().destroyImmediate(*Config::MyCharacterGO);
    }
}

TEST_F(RagdollTest, TheGreenBloodOptionSpawnsGreenBlood) {
    Config::greenBlood = true;
    BloodController& b = blood();
    b.GoDeath();
    // Speed 6 is above the limit of 4, and both effect paths are set, so the option alone picks
    // the colour.
    b.GetColisionFromPart({0, 1, 0}, 6);
    EXPECT_EQ(count("BloodGreen"), 1);
    EXPECT_EQ(count("BloodRed"), 0);
}

}  // namespace
