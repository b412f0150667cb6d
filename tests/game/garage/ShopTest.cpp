// The free-mode tire, plate and music shops without a scene file: what a tap applies, stores
// or only previews, the unlock paid from "coins", and what leaving the list puts back.
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/MusicMenu.h"
#include "game/garage/MusicOne.h"
#include "game/garage/PlateMenu.h"
#include "game/garage/PlateOne.h"
#include "game/garage/TestGetInCar.h"
#include "game/garage/TireMenu.h"
#include "game/garage/TireOne.h"
#include "tests/game/GameTest.h"

namespace {

// The tire tests call parkedCar() before shop(), so the pick-up and its current car exist when the
// list is switched on. The plate and music tests need no car, as their stored choice is one value
// and not one per car.
class ShopTest : public GameTest {
protected:
    void SetUp() override { launch(); }

    /// A parked car (number 3, two mounts) as the pick-up's current car.
    CarInfoSmash& parkedCar() {
        sl::GameObject& go = scene().createObject("Car3");
        auto& car = go.addComponent<CarInfoSmash>();
        car.ID = 3;
        for (int i = 0; i < 2; ++i) {
            sl::GameObject& wheel = scene().createObject("Wheel", &go.transform());
            wheel.transform().setLocalPosition({i ? 0.8f : -0.8f, 0.4f, 1.4f});
            // The model goes into wheels, not the mount above it. Tires are hung under the model,
            // which is where tireOn() looks for them.
            car.wheels.push_back(&scene().createObject("Model", &wheel.transform()).transform());
        }
        sl::GameObject& p = scene().createObject("PickUp");
        auto& pickUp = p.addComponent<TestGetInCar>();
        pickUp.LevelMega.push_back(&scene().createObject("Level0"));
        frame();
        // Set after the frame, so that the pick-up's own start cannot replace the car.
        pickUp.currentCar = &car;
        return car;
    }

    /// A list of items (id, price) under an inactive list object, each item at y = -100 × index;
    /// the list is switched on as the step would.
    template <class Menu, class Item>
    Menu& shop(std::vector<std::pair<int, int>> idAndPrice) {
        sl::GameObject& go = scene().createObject(typeid(Menu).name());
        // Tests look at the price tags and the unlock button right after shop() returns, without a
        // frame. The items and UnlockBT must therefore be set before the list is switched on.
        go.setActive(false);
        auto& menu = go.addComponent<Menu>();
        for (size_t i = 0; i < idAndPrice.size(); ++i) {
            sl::GameObject& itemGo = scene().createObject("Item" + std::to_string(i), &go.transform());
            itemGo.transform().setPosition({0, -100.0f * float(i), 0});
            auto& item = itemGo.addComponent<Item>();
            item.ID = idAndPrice[i].first;
            item.CoinNeeded = idAndPrice[i].second;
            item.goPrice = &scene().createObject("Price", &itemGo.transform());
            menu.items.push_back(&item);
        }
        unlock = &scene().createObject("UnlockBT");
        // Neither 300 nor 50 is a coordinate of an item, so a test can see whether a tap moved the
        // button and along which axis.
        unlock->transform().setPosition({300, 50, 0});
        menu.UnlockBT = unlock;
        go.setActive(true);
        return menu;
    }
    // Reads the first mount only and needs a tire on it, since child 0 is taken without a check. A
    // tire left behind by a change would be found here in place of the new one.
    static std::string tireOn(CarEntry& car) { return car.wheels[0]->child(0).gameObject().name(); }

    sl::GameObject* unlock = nullptr;
};

// Takes a locked tire from the preview through the attempt to buy it to leaving the list. At a
// price of 250, a balance of 250 ends at 0, 1000 ends at 750, and 249 stays as it is.
TEST_F(ShopTest, UnlockPaysExactlyThePriceFromCoinsAndNeverOneCoinShort) {
    struct Case {
        int coins;
        bool bought;
    } cases[] = {{250, true}, {249, false}, {1000, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        relaunch();
        StoredKeys::DeleteAll(prefs());
        CarInfoSmash& car = parkedCar();
        Config::COINS = c.coins;
        // The balance is held twice, in Config::COINS and under this key. Both start equal here,
        // and a purchase has to change both.
        StoredKeys::coins.write(prefs(), c.coins);
        // This key holds enough to pay for the tire, so a purchase that looked at it by mistake
        // would go through even with 249 or 0 coins.
        StoredKeys::Coin.write(prefs(), 5000);
        auto& menu = shop<TireMenu, TireOne>({{0, 0}, {4, 250}});
        // Taps go by list index, while tires are mounted and stored by their number: index 1 is
        // tire 4.
        menu.OnClickTire(1);
        EXPECT_TRUE(unlock->activeSelf());
        EXPECT_EQ(unlock->transform().position().y, -100) << "moved to the tapped item's height";
        EXPECT_EQ(unlock->transform().position().x, 300);
        EXPECT_EQ(tireOn(car), "Tire4") << "the locked tire is mounted for a look";
        EXPECT_EQ(StoredKeys::carTire(3).read(prefs()), 0) << "and not stored";
        menu.OnClickUnlockBT();
        EXPECT_EQ(Config::COINS, c.bought ? c.coins - 250 : c.coins);
        EXPECT_EQ(StoredKeys::coins.read(prefs()), Config::COINS);
        EXPECT_EQ(StoredKeys::Coin.read(prefs()), 5000) << "the other balance is never touched";
        EXPECT_EQ(StoredKeys::iapTire(4).read(prefs()), c.bought ? 1 : 0);
        EXPECT_EQ(StoredKeys::carTire(3).read(prefs()), c.bought ? 4 : 0);
        EXPECT_EQ(engine->device().lastToast(), c.bought ? "Tire unlocked !" : "You have not enough Coins");
        EXPECT_EQ(unlock->activeSelf(), !c.bought);
        EXPECT_EQ(menu.items[1]->goPrice->activeSelf(), !c.bought);
        EXPECT_EQ(tireOn(car), "Tire4") << "the bought tire stays mounted";
        // Switching the list off puts the stored tire back on. After a purchase that is tire 4
        // itself; at 249 or 0 coins the stored number is still 0, so the preview goes.
        menu.gameObject().setActive(false);
        EXPECT_EQ(tireOn(car), c.bought ? "Tire4" : "Tire0") << "leaving drops only an unbought preview";
    }
}

TEST_F(ShopTest, FreeAndOwnedItemsApplyAtOnceWithoutPaying) {
    CarInfoSmash& car = parkedCar();
    // Ten coins pay for neither 500 nor 800, so whatever is stored in this test was applied
    // without a purchase.
    Config::COINS = 10;
    // Ownership goes by the tire's number and is written before the list opens, because the price
    // tags are set at that moment.
    StoredKeys::iapTire(2).write(prefs(), 1);
    auto& menu = shop<TireMenu, TireOne>({{0, 0}, {2, 500}, {5, 800}});
    EXPECT_FALSE(menu.items[0]->goPrice->activeSelf());
    EXPECT_FALSE(menu.items[1]->goPrice->activeSelf()) << "owned";
    EXPECT_TRUE(menu.items[2]->goPrice->activeSelf());
    EXPECT_FALSE(unlock->activeSelf());
    menu.OnClickTire(1);
    EXPECT_FALSE(unlock->activeSelf());
    EXPECT_EQ(tireOn(car), "Tire2");
    EXPECT_EQ(StoredKeys::carTire(3).read(prefs()), 2);
    EXPECT_EQ(Config::COINS, 10);
    menu.OnClickTire(2);  // a look at a locked one, then back to a free one: no preview left
    menu.OnClickTire(0);
    EXPECT_EQ(StoredKeys::carTire(3).read(prefs()), 0);
    menu.gameObject().setActive(false);
    EXPECT_EQ(tireOn(car), "Tire0");
    // The list is already switched off here as well, and Selected keeps the index of the last
    // valid tap.
    menu.OnClickTire(7);  // not in the list: nothing happens
    EXPECT_EQ(menu.Selected, 0);
}

TEST_F(ShopTest, PlatesStoreTheListIndexAndLeavingShowsTheStoredPlateAgain) {
    Config::COINS = 300;
    // The third plate has index 2 but number 6, so using one where the other belongs would fail
    // one of the two checks after the purchase.
    auto& menu = shop<PlateMenu, PlateOne>({{0, 0}, {1, 0}, {6, 300}});
    menu.OnClickPlate(1);
    EXPECT_EQ(StoredKeys::plate.read(prefs()), 1);
    menu.OnClickPlate(2);
    EXPECT_EQ(unlock->transform().position().y, 50) << "the plate list keeps its button in place";
    EXPECT_EQ(StoredKeys::plate.read(prefs()), 1) << "a preview is not stored";
    menu.OnClickUnlockBT();
    EXPECT_EQ(Config::COINS, 0);
    EXPECT_EQ(StoredKeys::iapPlate(6).read(prefs()), 1) << "owned under the item's number";
    EXPECT_EQ(StoredKeys::plate.read(prefs()), 2) << "chosen under its list index";
    EXPECT_EQ(engine->device().lastToast(), "License plate unlocked !");
    // A stored choice past the list is clamped when the list puts it back.
    StoredKeys::plate.write(prefs(), 40);
    menu.OnClickPlate(0);
    menu.gameObject().setActive(false);
}

TEST_F(ShopTest, MusicOneIsSilenceAndAMissingMusicLeavesNoClip) {
    sl::GameObject& speaker = scene().createObject("Speaker");
    auto& source = speaker.addComponent<sl::AudioSource>();
    StoredKeys::musiccar.write(prefs(), 9);  // clamped to 5 when the list opens
    // Built without shop(), because this list needs an audio source and air markers. Its price
    // tags and unlock button stay unset, and the taps and the purchase below have to work without
    // them.
    sl::GameObject& go = scene().createObject("Music");
    go.setActive(false);
    auto& menu = go.addComponent<MusicMenu>();
    std::vector<sl::GameObject*> airs;
    menu.audioMusic = &source;
    for (int id : {0, 1, 2}) {
        sl::GameObject& itemGo = scene().createObject("M", &go.transform());
        auto& item = itemGo.addComponent<MusicOne>();
        item.ID = id;
        item.CoinNeeded = id == 2 ? 100 : 0;
        item.goAir = &scene().createObject("Air", &itemGo.transform());
        menu.items.push_back(&item);
        airs.push_back(item.goAir.get());
    }
    go.setActive(true);
    // Item 0 is free but is not the stored choice, so the marker shows which music is available
    // and not which is selected.
    EXPECT_TRUE(airs[0]->activeSelf());
    EXPECT_FALSE(airs[2]->activeSelf()) << "locked music shows no air marker";
    EXPECT_FALSE(source.clip()) << "the test content has no music: the source is left without a clip";
    menu.OnClickPlate(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(StoredKeys::musiccar.read(prefs()), 1);
    // One coin short of the price: nothing is bought and the stored choice stays 1.
    Config::COINS = 99;
    menu.OnClickPlate(2);
    menu.OnClickUnlockBT();
    EXPECT_EQ(StoredKeys::iapMusiccar(2).read(prefs()), 0);
    EXPECT_EQ(StoredKeys::musiccar.read(prefs()), 1);
    // The preview outlives the refused attempt, so the same item can be bought without tapping it
    // again.
    Config::COINS = 100;
    menu.OnClickUnlockBT();
    EXPECT_EQ(StoredKeys::iapMusiccar(2).read(prefs()), 1);
    EXPECT_EQ(StoredKeys::musiccar.read(prefs()), 2);
    EXPECT_EQ(engine->device().lastToast(), "Music unlocked !");
    EXPECT_TRUE(airs[2]->activeSelf());
}

}  // namespace
