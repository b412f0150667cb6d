// What the car meets on a course: moving platforms, water with its tunnel exception, glass,
// dead zones and the finish lines.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "game/core/StoredKeys.h"
#include "game/missions/ManageMission.h"
#include "game/ui/ManageDialog.h"
#include "game/vehicle/BreakableGlass.h"
#include "game/vehicle/WaterExcept.h"
#include "game/vehicle/WaterTop.h"
#include "tests/game/vehicle/CarTest.h"

namespace {

// The tests put the car straight into a zone with place() and then run a short time, so that
// physics can report the overlap. Zones stand at z = 16 or beyond, which leaves the spawn point at
// the origin free as the place to bring the car back to. The floor comes before the car that rests
// on it.
class CarZonesTest : public CarTest {
protected:
    CarZonesTest() {
        ground();
        spawnCar();
        missions = &scene().createObject("Missions").addComponent<ManageMission>();
    }
    /// The collider that marks the car's top, as the car prefabs have it.
    void addTopMarker() {
        // As a child of the car, the marker follows each place() call. Its position is local, 1.2
        // above the car's origin.
        sl::GameObject& top = scene().createObject("TopWater", &carObject->transform());
        top.setTag("TopWater");
        top.setLayer(8);
        top.transform().setLocalPosition({0, 1.2f, 0});
        top.addComponent<sl::BoxCollider>().setSize({1.4f, 0.1f, 1.4f});
    }
    ManageMission* missions = nullptr;
};

TEST_F(CarZonesTest, OverlappingPlatformsCarryTheCarUntilItLeavesTheLast) {
    sl::GameObject& deck = scene().createObject("Platform");
    deck.transform().setPosition({0, 0, 40});
    // The volumes are 8 deep and centred at z = 20 and z = 24, so they span 16 to 24 and 20 to 28
    // and share 20 to 24. Both hang under the deck but keep their world positions, which is why
    // the z values below hold although the deck itself is at 40.
    for (int i = 0; i < 2; ++i) {
        sl::GameObject& v = volume("Moving", {0, 1, 20.0f + 4 * i}, {8, 3, 8});
        v.transform().setParent(&deck.transform(), true);
    }
    place({0, 0.05f, 14});
    body().setVelocity({0, 0, 0});
    place({0, 0.05f, 20});
    run(0.1);
    EXPECT_TRUE(car->isMovingPlatform);
    EXPECT_EQ(carObject->transform().parent(), &deck.transform());
    place({0, 0.05f, 24});  // inside both
    run(0.1);
    EXPECT_EQ(carObject->transform().parent(), &deck.transform());
    // The first volume ends at z = 24, so the car has left one of the two here. It must stay
    // parented to the deck until the count of volumes it touches reaches zero.
    place({0, 0.05f, 27});  // only the second
    run(0.1);
    EXPECT_EQ(carObject->transform().parent(), &deck.transform());
    place({0, 0.05f, 60});  // out of both
    run(0.1);
    EXPECT_FALSE(car->isMovingPlatform);
    EXPECT_EQ(carObject->transform().parent(), nullptr);
    EXPECT_EQ(car->nbPlatformCol, 0);
}

TEST_F(CarZonesTest, WaterSinksTheCarInPlayOnlyAndNotInsideItsTunnel) {
    addTopMarker();
    struct Case {
        int step;
        bool tunnel;
        bool sinks;
    };
    // The first two steps count as play and the pause does not. The last entry is in play as well,
    // so only the tunnel can keep that car from sinking.
    const Case cases[] = {{Config::stepInGame, false, true},
                          {Config::stepInGameButNotReady, false, true},
                          {Config::stepPause, false, false},
                          {Config::stepInGame, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " tunnel " << c.tunnel);
        // Sinking switches gravity off and ends the run, so both are reset here. Otherwise the
        // next case would start with the result of the one before.
        missions->endClaimed = false;
        body().setUseGravity(true);
        sl::GameObject& water = volume("Untagged", {0, 0.5f, 30}, {10, 1.4f, 10});
        water.addComponent<WaterTop>();
        if (c.tunnel) {
            // The tunnel has the footprint of the water and reaches from y = -1 to y = 3, so a car
            // in this water is inside the tunnel too.
            sl::GameObject& tunnel = volume("Untagged", {0, 1, 30}, {10, 4, 10});
            tunnel.transform().setParent(&water.transform(), true);
            tunnel.addComponent<WaterExcept>();
            water.getComponent<WaterTop>()->awake();  // finds the tunnel it now holds
        }
        Config::Step = c.step;
        place({0, 0.05f, 30});
        run(0.1);
        EXPECT_EQ(!body().useGravity(), c.sinks);
        EXPECT_EQ(Config::Step == Config::stepFinFailed, c.sinks);
        // The tunnel is a child of the water and goes with it. The car then spends a moment back
        // at the origin, clear of the next case's volumes while they are built.
        scene().destroyImmediate(water);
        place({0, 0.05f, 0});
        run(0.1);
    }
}

TEST_F(CarZonesTest, GlassBreaksOnceAndGoesWithItsPiecesAfterThreeSeconds) {
    sl::GameObject& pane = volume("Untagged", {0, 1, 20}, {6, 3, 0.2f});
    BreakableGlass& glass = pane.addComponent<BreakableGlass>();
    place({0, 0.05f, 20});
    run(0.1);
    EXPECT_TRUE(glass.isBroken);
    place({0, 0.05f, 0});
    run(0.1);
    place({0, 0.05f, 20});  // through again: nothing more happens
    run(0.1);
    // Counted from the first hit, 0.1 + 0.1 + 0.1 + 2.6 makes 2.9 seconds, when the pane must
    // still exist. The next 0.3 takes it to 3.2, past the three second limit.
    run(2.6);
    EXPECT_NE(scene().find("Untagged" "Volume"), nullptr);
    run(0.3);
    // The pane is looked up by the name volume() gave it, since the references to it and its glass
    // are no longer valid once it is destroyed.
    EXPECT_EQ(scene().find("Untagged" "Volume"), nullptr);
}

TEST_F(CarZonesTest, ADeadZoneShowsTheCrashOverlayAndLosesOnceAfterAMoment) {
    sl::GameObject& ui = scene().createObject("RaceUI");
    ManageDialog& dialogs = ui.addComponent<ManageDialog>();
    sl::GameObject& waster = scene().createObject("Waster");
    // The overlay starts hidden, so finding it active later shows that the dead zone turned it on.
    waster.setActive(false);
    dialogs.Waster = &waster;
    Config::Step = Config::stepInGame;
    volume("DeadZone", {0, 1, 30}, {10, 3, 10});
    place({0, 0.05f, 30});
    run(0.1);
    EXPECT_TRUE(waster.activeSelf());
    EXPECT_TRUE(dialogs.isReplay);
    // The loss is delayed: the overlay is up after 0.1 seconds while the step is still in game,
    // and the step has changed by 0.5 seconds.
    EXPECT_EQ(Config::Step, Config::stepInGame);
    run(0.4);
    EXPECT_EQ(Config::Step, Config::stepFinFailed);
    EXPECT_TRUE(missions->endClaimed);
}

TEST_F(CarZonesTest, EachFinishStoresOnlyItsOwnModesStars) {
    struct Case {
        const char* tag;
        GameMode mode;
        int starRamp, starGT;
    };
    // Stars are stored for Finish in free mode and for FinishGT in story mode. The other two pairs
    // store none, yet the mission is still won.
    const Case cases[] = {{"Finish", GameMode::StoryMode, 0, 0},
                          {"Finish", GameMode::FreeMode, 3, 0},
                          {"FinishGT", GameMode::StoryMode, 0, 3},
                          {"FinishGT", GameMode::FreeMode, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " mode " << int(c.mode));
        // Stars stored by an earlier case would break the zeros expected later, such as the 3 that
        // the second case leaves in StarRamp.
        prefs().deleteAll();
        Config::GAMEMODE = c.mode;
        Config::Step = Config::stepInGame;
        Config::MissionStep = Config::mstepInGame;
        missions->endClaimed = false;
        car->ResetAndRepare();
        sl::GameObject& line = volume(c.tag, {0, 1, 30}, {10, 3, 4});
        place({0, 0.05f, 30});
        run(0.1);
        EXPECT_EQ(StoredKeys::StarRamp.read(prefs()), c.starRamp);
        EXPECT_EQ(StoredKeys::StarGT.read(prefs()), c.starGT);
        EXPECT_TRUE(missions->endClaimed);
        // The stars and the claim are already there after 0.1 seconds, while the winning step is
        // checked only after a further 1.2.
        run(1.2);
        EXPECT_EQ(Config::Step, Config::stepWinMission);
        scene().destroyImmediate(line);
        place({0, 0.05f, 0});
        run(0.1);
    }
}

}  // namespace
