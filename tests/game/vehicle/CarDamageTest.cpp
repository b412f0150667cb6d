// The car's damage: a hard hit at 75 % of its default cap or more knocks off at most one part
// per 2 s, on the side it came from; slower hits, reversing and the character never damage.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/vehicle/DestructableCarPart.h"
#include "tests/game/vehicle/CarTest.h"

namespace {

using CarDamageTest = CarTest;

TEST(CarDamageRuleTest, AHitDamagesFromThreeQuartersOfTheDefaultCapWhenNoPartBrokeLately) {
    struct Case {
        float kmh, wait;
        bool damages;
    };
    const Case cases[] = {{126, 0, false},  // 70 % of 180
                          {135, 0, true},   // exactly 75 %
                          {144, 0, true},   // 80 %
                          {144, 0.5f, false},
                          {-150, 0, false}};  // reversing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kmh);
        EXPECT_EQ(CarPhysics::IsDamagingHit(c.kmh, 180, c.wait), c.damages);
    }
}

TEST_F(CarDamageTest, PartsArePickedFromADrawnStartWalkingOnToOneNotBroken) {
    spawnCar();
    auto& left = car->destructLeft;  // door, mirror
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(CarPhysics::PickPart(left, 1), left[1].get());
    left[1]->isDestroyed = true;
    EXPECT_EQ(CarPhysics::PickPart(left, 1), left[0].get());
    left[0]->isDestroyed = true;
    EXPECT_EQ(CarPhysics::PickPart(left, 0), nullptr);
    EXPECT_EQ(CarPhysics::PickPart({}, 0), nullptr);  // a side without parts
}

TEST_F(CarDamageTest, AHardHitBreaksAtMostOnePartAndStartsTheWaitEvenWhenNoneBreaks) {
    ground();
    int brokeOnFirstHit = 0;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        sl::Random::seed(seed);
        spawnCar({0, 0.05f, 0.0f});
        // A swept (continuous) body is stopped short of a wall it would pass and never touches
        // it; the discrete body meets it and reports the hit.
        body().setCollisionDetection(sl::CollisionDetection::Discrete);
        sl::GameObject& wall = scene().createObject("Wall");
        wall.setLayer(kGroundLayer);
        wall.transform().setPosition({0, 1, 0.0f + 8});
        wall.addComponent<sl::BoxCollider>().setSize({20, 2, 1});
        place({0, 0.05f, 0.0f}, 150);  // 83 % of the cap
        for (int i = 0; i < 15 && car->WaitUntilNextDestruct <= 0; ++i) frame();
        EXPECT_GT(car->WaitUntilNextDestruct, 1.8f) << "the hit starts the 2 s wait";
        int broken = 0;
        for (auto* side : {&car->destructRight, &car->destructLeft})
            for (auto& p : *side) broken += p->isDestroyed ? 1 : 0;
        EXPECT_LE(broken, 1);
        brokeOnFirstHit += broken;
        // A second hit within 2 s breaks nothing.
        place({0, 0.05f, 0.0f}, 150);
        run(0.5);
        int after = 0;
        for (auto* side : {&car->destructRight, &car->destructLeft})
            for (auto& p : *side) after += p->isDestroyed ? 1 : 0;
        EXPECT_EQ(after, broken);
        scene().destroyImmediate(wall);
        scene().destroyImmediate(*carObject);
    }
    // The front hits the right side (zero counts as right): its one part breaks 1 in 6.
    EXPECT_GT(brokeOnFirstHit, 0);
    EXPECT_LT(brokeOnFirstHit, 12);
}

TEST_F(CarDamageTest, SlowHitsAndTheCharactersLayerNeverDamage) {
    ground();
    spawnCar();
    body().setCollisionDetection(sl::CollisionDetection::Discrete);
    for (int layer : {kGroundLayer, 12}) {
        SCOPED_TRACE(layer);
        sl::GameObject& wall = scene().createObject("Wall");
        wall.setLayer(layer);
        wall.transform().setPosition({0, 1, 8});
        wall.addComponent<sl::BoxCollider>().setSize({20, 2, 1});
        place({0, 0.05f, 0}, layer == 12 ? 150 : 100);  // 100 km/h is 56 % of the cap
        run(0.5);
        EXPECT_LE(car->WaitUntilNextDestruct, 0);
        scene().destroyImmediate(wall);
    }
}

}  // namespace
