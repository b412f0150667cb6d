// The garage carousel: browsing with wrap and the arrow rule, buying with the "Coin" balance,
// selecting, and the held background load the back key backs out of.
#include "engine/input/Input.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarManager.h"
#include "game/garage/GarageSmash.h"
#include "game/garage/InGara.h"
#include "tests/game/GameTest.h"

namespace {

// Puts together a small garage from plain objects, makes the calls its buttons would make and
// checks the index, the stored keys and the widgets. makeCarousel() launches the game and deletes
// the keys on each call, so tests can loop over it, and balances or unlocks have to be written
// after it returns. The stored car is a parameter instead, because InGara takes it up while
// starting. Arrows and the coin label are checked after a frame. The last test leaves the carousel
// aside and drives GarageSmash in the Garage scene.
class GarageTest : public GameTest {
protected:
    /// Three cars priced 0 (free), 500 and 1200; car numbers equal positions.
    InGara& makeCarousel(int cars = 3, int storedCar = 0) {
        launch();
        StoredKeys::DeleteAll(prefs());
        StoredKeys::carId.write(prefs(), storedCar);
        sl::GameObject& logic = scene().createObject("GarageLogic");
        // Kept inactive until the lists and widgets are filled in; switching it on below starts
        // InGara, which goes straight to the stored car.
        logic.setActive(false);
        auto& gara = logic.addComponent<InGara>();
        const int prices[3] = {0, 500, 1200};
        for (int i = 0; i < cars; ++i) {
            sl::GameObject& car = scene().createObject("Car" + std::to_string(i));
            auto& entry = car.addComponent<CarManager>();
            entry.ID = i;
            // Prices repeat after three cars, so a fourth one would be free again.
            entry.PriceToUnlock = prices[i % 3];
            entry.isUnlock = i == 0;
            gara.Carlist.push_back(&car);
            // Carlist and IndexList run in parallel: the same index has to mean the same car in
            // both.
            gara.IndexList.push_back(&entry);
        }
        buy = &scene().createObject("Buy");
        select = &scene().createObject("Select");
        left = &scene().createObject("Left");
        right = &scene().createObject("Right");
        popUp = &scene().createObject("PopUp");
        coin = &scene().createObject("Coin").addComponent<sl::Text>();
        gara.BtnBuyCar = buy;
        gara.BtnSelectCar = select;
        gara.BtnLeft = left;
        gara.BtnRight = right;
        gara.PopUpGetCoin = popUp;
        gara.TextCoin = coin;
        logic.setActive(true);
        return gara;
    }
    sl::GameObject *buy = nullptr, *select = nullptr, *left = nullptr, *right = nullptr, *popUp = nullptr;
    sl::Text* coin = nullptr;
};

// With three cars, left of 0 gives 2 and right of 2 gives 0, and each SelectCar stores the
// position reached.
TEST_F(GarageTest, BrowsingWrapsBothWaysAndSelectStoresThePosition) {
    InGara& gara = makeCarousel();
    ASSERT_EQ(gara.activeObjectIdx, 0);
    gara.Left();
    EXPECT_EQ(gara.activeObjectIdx, 2) << "left of the first is the last";
    EXPECT_EQ(gara.currentCar, 2);
    EXPECT_TRUE(gara.Carlist[2]->activeSelf());
    EXPECT_FALSE(gara.Carlist[0]->activeSelf());
    // Writing the key unlocks car 2 without a purchase; a locked car would leave carId as it was.
    StoredKeys::carUnlockCarousel(2).write(prefs(), 1);
    gara.ChangeIndexCar();
    gara.SelectCar();
    EXPECT_EQ(StoredKeys::carId.read(prefs()), 2);
    gara.Right();
    EXPECT_EQ(gara.activeObjectIdx, 0) << "right of the last is the first";
    gara.SelectCar();
    EXPECT_EQ(StoredKeys::carId.read(prefs()), 0);
}

// The left arrow hides at the first position and the right one at the last. A single car is both,
// and there the rule for the last position wins: left shows, right doesn't.
TEST_F(GarageTest, ArrowsHideAtTheEnds) {
    struct Case { int cars, position; bool left, right; };
    for (Case c : {Case{3, 0, false, true}, Case{3, 1, true, true}, Case{3, 2, true, false},
                   Case{1, 0, true, false}}) {
        InGara& gara = makeCarousel(c.cars);
        for (int i = 0; i < c.position; ++i) gara.Right();
        frame();
        EXPECT_EQ(left->activeSelf(), c.left) << c.cars << " cars at " << c.position;
        EXPECT_EQ(right->activeSelf(), c.right) << c.cars << " cars at " << c.position;
    }
}

// A balance of 500 buys car 1 and leaves 0, 499 buys nothing, and 2000 less 1200 for car 2 leaves
// 800. For the free car at balance 0 a plain 0 >= 0 would pass, yet the purchase must be refused.
TEST_F(GarageTest, BuyingNeedsTheWholePriceAndNeverWorksAtZero) {
    struct Case { int coins, car; bool bought; int left; };
    for (Case c : {Case{500, 1, true, 0}, Case{499, 1, false, 499}, Case{0, 0, false, 0},
                   Case{2000, 2, true, 800}}) {
        InGara& gara = makeCarousel();
        // Written after makeCarousel(), which would delete it.
        StoredKeys::Coin.write(prefs(), c.coins);
        for (int i = 0; i < c.car; ++i) gara.Right();
        gara.BuyCar();
        EXPECT_EQ(StoredKeys::carUnlockCarousel(c.car).read(prefs()), c.bought ? 1 : 0) << c.coins;
        EXPECT_EQ(StoredKeys::Coin.read(prefs()), c.left) << c.coins;
        EXPECT_EQ(popUp->activeSelf(), !c.bought) << c.coins;
        // Car 0 is free, so it can be selected even though buying it was refused.
        EXPECT_EQ(select->activeSelf(), c.bought || c.car == 0) << c.coins;
        if (!c.bought) {
            EXPECT_EQ(engine->device().lastToast(), "Not enough cash");
        }
        // The label follows the stored balance only after a frame has run.
        frame();
        EXPECT_EQ(coin->getText(), std::to_string(c.left));
    }
}

// Car 1 is at position 1, so a selection that got through would turn the stored 0 into 1.
TEST_F(GarageTest, ALockedCarCannotBeSelected) {
    InGara& gara = makeCarousel();
    StoredKeys::carId.write(prefs(), 0);
    gara.Right();
    EXPECT_FALSE(select->activeSelf());
    gara.SelectCar();
    EXPECT_EQ(StoredKeys::carId.read(prefs()), 0);
}

// The old value 7 and the position 1 both differ from 0, so reading 0 proves that SelectCar wrote
// it and did not fall back on the position.
TEST_F(GarageTest, SelectWithoutACarManagerStoresZero) {
    InGara& gara = makeCarousel();
    gara.Right();
    StoredKeys::carUnlockCarousel(1).write(prefs(), 1);
    StoredKeys::carId.write(prefs(), 7);
    // Cleared after the browsing and right before the call, so SelectCar is what meets the null.
    Config::carManager = nullptr;
    gara.SelectCar();
    EXPECT_EQ(StoredKeys::carId.read(prefs()), 0);
    EXPECT_EQ(Config::PlayerControl, PlayerControlEnum::Car);
}

TEST_F(GarageTest, TheGarageOpensOnTheStoredCar) {
    InGara& gara = makeCarousel(3, 2);
    EXPECT_EQ(gara.activeObjectIdx, 2);
    EXPECT_EQ(gara.CarSelect, 2);
}

// OnClickLoading() starts a load that may not activate yet. Escape must then drop that load and
// load the garage again, leaving nothing pending.
TEST_F(GarageTest, BackKeyDuringAHeldLoadReloadsTheGarage) {
    launch();
    ASSERT_TRUE(loadScene("Garage"));
    sl::GameObject& cam = scene().createObject("Main Camera");
    auto& smash = cam.addComponent<GarageSmash>();
    smash.OnClickLoading();
    EXPECT_EQ(smash.StepLoading, 1);
    ASSERT_TRUE(GarageSmash::loadingLevel);
    EXPECT_FALSE(GarageSmash::loadingLevel->allowSceneActivation);
    // Counted after the held load has begun, so the one extra load below is the garage's reload
    // alone.
    int loads = engine->scenes().loadCount();
    run(0.2);
    bool escape = true;  // held for one frame, as a key press arrives in the frame's poll
    // The first poll reports the key as down and clears the flag, so the polls after it report it
    // as up.
    engine->pollInput = [&](float) {
        engine->input().setKey("escape", escape);
        escape = false;
    };
    run(0.1);
    // The reload replaces the scene that held the camera, so from here on only static state and
    // the engine are checked, not smash.
    EXPECT_EQ(engine->scenes().loadCount(), loads + 1);
    EXPECT_EQ(scene().name(), "Garage");
    EXPECT_FALSE(GarageSmash::loadingLevel);
    EXPECT_FALSE(engine->scenes().isLoading()) << "the held free mode must never switch in";
}

}  // namespace
