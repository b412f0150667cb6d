// Free mode's pick-up and manager without a scene file: the car in reach and the stored
// selection, the level chosen at start, get-in only at a car in reach, and where the
// character is spawned.
#include "engine/input/Input.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/TestGetInCar.h"
#include "game/missions/FreeModeManager.h"
#include "tests/game/GameTest.h"

namespace {

// Tests launch first, since parkCars() and pickUp() create objects in the running scene. The
// pointers kept here lead into that scene, so a test that launches again has to drop them.
class PickUpTest : public GameTest {
protected:
    /// Parked cars 0..n-1 (entries only, each with a spawn point at x = 10 × number).
    void parkCars(int n) {
        for (int i = 0; i < n; ++i) {
            sl::GameObject& go = scene().createObject("Car" + std::to_string(i));
            auto& entry = go.addComponent<CarInfoSmash>();
            entry.ID = i;
            sl::GameObject& spawn = scene().createObject("Spawn", &go.transform());
            // The x position tells the cars apart: a character standing at x = 20 was put at car
            // 2.
            spawn.transform().setPosition({10.0f * float(i), 0, 0});
            spawn.transform().setEulerAngles({0, 90, 0});
            entry.Spawn = &spawn.transform();
            cars.push_back(&entry);
        }
    }
    /// A pick-up with `levels` level objects, created inactive and woken with the settings.
    TestGetInCar& pickUp(int levels = 1) {
        sl::GameObject& go = scene().createObject("PickUp");
        // The levels and the panel must be in place before the component wakes, so the object
        // stays off until both are set.
        go.setActive(false);
        auto& p = go.addComponent<TestGetInCar>();
        for (int i = 0; i < levels; ++i) p.LevelMega.push_back(&scene().createObject("Level" + std::to_string(i)));
        panel = &scene().createObject("GetInCar");
        p.GetInCar = panel;
        go.setActive(true);
        frame();
        return p;
    }
    std::vector<CarInfoSmash*> cars;
    sl::GameObject* panel = nullptr;
};

TEST_F(PickUpTest, TheSelectedCarFollowsTheCarInReach) {
    launch();
    parkCars(3);
    TestGetInCar& p = pickUp();
    p.InterractWithCar(cars[0]);
    EXPECT_EQ(p.Step, "Interract");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(StoredKeys::carId.read(prefs()), 0);
    // Straight from car 0 to car 1 without a frame out of reach: car 1 is current and stored.
    p.InterractWithCar(cars[1]);
    EXPECT_EQ(p.currentCar.get(), cars[1]);
    EXPECT_EQ(StoredKeys::carId.read(prefs()), 1);
    p.InterractWithCar(nullptr);
    EXPECT_EQ(p.Step, "None");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(StoredKeys::carId.read(prefs()), 1) << "walking away keeps the selection";
    p.InterractWithCar(cars[2]);
    EXPECT_EQ(StoredKeys::carId.read(prefs()), 2);
}

TEST_F(PickUpTest, GetInNeedsACarInReachAndAnAvailableOne) {
    launch();
    parkCars(2);
    // Car 1 has a price and no stored purchase, which locks it; car 0 keeps its defaults and so
    // reaches the check for a car behaviour.
    cars[1]->PriceToUnlock = 900;
    Config::SCENE = SceneEnum::Garage;  // as the scene's start-up sets it
    TestGetInCar& p = pickUp();
    p.OnClickGetInCar();
    EXPECT_FALSE(p.carInUse) << "no car in reach";
    EXPECT_EQ(Config::SCENE, SceneEnum::Garage);
    p.InterractWithCar(cars[1]);
    p.OnClickGetInCar();
    EXPECT_FALSE(p.carInUse) << "a locked car";
    EXPECT_EQ(engine->device().lastToast(), "This car is locked");
    p.InterractWithCar(cars[0]);
    p.OnClickGetInCar();
    EXPECT_FALSE(p.carInUse) << "entries without a car behaviour cannot be driven";
}

TEST_F(PickUpTest, TheLevelComesFromTheMenuOrTheLastWin) {
    struct Case { int win, unlock, current, levels, expected; bool winCleared; };
    // With the win flag set the unlocked level is opened, otherwise the one chosen in the menu,
    // and either is clamped to the list: 7 with three levels opens 2, -4 opens 0, and an empty
    // list gives 0.
    for (Case c : {Case{0, 2, 1, 3, 1, false}, Case{1, 2, 1, 3, 2, true}, Case{0, 0, 7, 3, 2, false},
                   Case{1, -4, 0, 3, 0, true}, Case{0, 0, 0, 0, 0, false}}) {
        launch();
        StoredKeys::DeleteAll(prefs());
        StoredKeys::WinLevelMega.write(prefs(), c.win);
        StoredKeys::UnlockLevelMegramp.write(prefs(), c.unlock);
        StoredKeys::CurrentLevelMegaramp.write(prefs(), c.current);
        TestGetInCar& p = pickUp(c.levels);
        EXPECT_EQ(p.CurrentLevel, c.expected) << c.win << " " << c.unlock << " " << c.current;
        // Exactly one level may be on. With no levels the loop checks nothing.
        for (int i = 0; i < c.levels; ++i) EXPECT_EQ(p.LevelMega[size_t(i)]->activeSelf(), i == c.expected);
        if (c.winCleared) {
            EXPECT_EQ(StoredKeys::WinLevelMega.read(prefs()), 0);
            // The next win must store this level as won, not the one chosen in the menu before.
            EXPECT_EQ(StoredKeys::CurrentLevelMegaramp.read(prefs()), c.expected);
        } else {
            // In the third row 7 stays stored although level 2 is opened: the clamped value is
            // used but not written back.
            EXPECT_EQ(StoredKeys::CurrentLevelMegaramp.read(prefs()), c.current) << "a plain start changes no choice";
        }
    }
}

// The stored number is clamped to the parked cars before its spawn point is looked up: 12 with
// eleven cars means car 10 and x = 100, -3 means car 0, and 5 with three cars means car 2 and x =
// 20.
TEST_F(PickUpTest, TheCharacterSpawnsAtTheSelectedCarClampedToTheLot) {
    struct Case { int stored, cars; float x; };
    for (Case c : {Case{2, 11, 20}, Case{12, 11, 100}, Case{-3, 11, 0}, Case{5, 3, 20}}) {
        launch();
        StoredKeys::carId.write(prefs(), c.stored);
        parkCars(c.cars);
        sl::GameObject& cam = scene().createObject("Main Camera");
        cam.setActive(false);
        auto& manager = cam.addComponent<FreeModeManager>();
        for (CarInfoSmash* car : cars) manager.allCars.push_back(car);
        // The manager places the character while it is switched on, with no frame in between, so
        // allCars has to be complete by now.
        cam.setActive(true);
        sl::GameObject* character = scene().find("Character");
        ASSERT_NE(character, nullptr) << c.stored;
        EXPECT_NEAR(character->transform().position().x, c.x, 1e-4f) << c.stored;
        EXPECT_NEAR(character->transform().eulerAngles().y, 90, 1e-3f);
        EXPECT_EQ(Config::Step, Config::stepInGameButNotReady);
        // The next launch replaces the scene and parkCars() only appends, so without this the next
        // row would hand cars of the old scene to the manager.
        cars.clear();
    }
}

TEST_F(PickUpTest, EscapeInFreeModeLoadsTheMenuOnly) {
    launch();
    ASSERT_TRUE(loadScene("Garage"));
    sl::GameObject& cam = scene().createObject("Main Camera");
    cam.addComponent<FreeModeManager>();
    bool escape = true;
    // The key is down for the first poll and up from the second on, which makes one press. The
    // lambda refers to a local variable, so it must not be polled after the test has returned.
    engine->pollInput = [&](float) {
        engine->input().setKey("escape", escape);
        escape = false;
    };
    run(0.1);
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_NE(Config::Step, Config::stepPause);
}

TEST_F(PickUpTest, AToastLastsFourSeconds) {
    launch();
    sl::GameObject& cam = scene().createObject("Main Camera");
    auto& manager = cam.addComponent<FreeModeManager>();
    manager.showToast("Music unlocked !");
    EXPECT_EQ(engine->device().lastToast(), "Music unlocked !");
    // Both sides of the limit are checked: something is left after 3.9 s, and after 4.1 s the
    // count is exactly 0, not below it.
    run(3.9);
    EXPECT_GT(manager.countToast, 0);
    run(0.2);
    EXPECT_EQ(manager.countToast, 0);
}

}  // namespace
