// The garage's character shop on the test game tables (three characters priced 0, 1500 and
// 3000, the last without a menu model): browsing wraps, picking stores "char-id", and the two
// unlocks pay from their own balances.
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprite.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CharacterMenu.h"
#include "game/garage/InGara.h"
#include "tests/game/GameTest.h"

namespace {

// Builds the shop by hand on an inactive canvas, switches the canvas on to start the menu, then
// calls the menu's click handlers and checks stored keys, widgets and models. The starting
// character comes from the stored keys, so a test writes them before it calls open(). Tests that
// loop over cases relaunch and delete the keys each time, so that no balance or unlock carries
// over. The members point into the current scene, which is why shop() has to run again after a
// relaunch.
class CharacterMenuTest : public GameTest {
protected:
    void SetUp() override { launch(); }

    /// The shop on an inactive canvas with three corner models; `open` switches it on.
    CharacterMenu& shop() {
        // The canvas goes inactive before the component is added, so the menu starts only in
        // open(), when the references below are set.
        canvas = &scene().createObject("CanvasCharacter");
        canvas->setActive(false);
        auto& menu = canvas->addComponent<CharacterMenu>();
        for (int i = 0; i < 3; ++i) {
            // Models are appended, so a test that calls shop() more than once has to clear the
            // vector first or the indices no longer match the characters.
            models.push_back(&scene().createObject("Model" + std::to_string(i)));
            menu.listChar.push_back(models.back());
        }
        buy = &scene().createObject("BtnBuy");
        menu.BtnBuy = buy;
        select = &scene().createObject("BtnSelect").addComponent<sl::UiImage>();
        menu.BtnSelect = select;
        // The two sprites have no texture; the tests only compare which of the two objects the
        // button holds.
        menu.Select_On = std::make_shared<sl::UiSprite>(nullptr);
        menu.Select_Off = std::make_shared<sl::UiSprite>(nullptr);
        menu.TextUnlock = &scene().createObject("Price").addComponent<sl::Text>();
        return menu;
    }
    void open() { canvas->setActive(true); }
    // Gives the index of the one active model, -1 for none and -2 for more than one. With models 0
    // and 1 active, shown goes from -1 to 0 to -2, so a match with an index also proves that the
    // others are hidden.
    int shownModel() const {
        int shown = -1;
        for (size_t i = 0; i < models.size(); ++i)
            if (models[i]->activeSelf()) shown = shown == -1 ? int(i) : -2;
        return shown;
    }

    sl::GameObject* canvas = nullptr;
    std::vector<sl::GameObject*> models;
    sl::GameObject* buy = nullptr;
    sl::UiImage* select = nullptr;
};

// The stored number is clamped to 0..2, so 9 opens on 2 and -4 on 0. Character 0 has no buy button
// even though its unlock key is 0.
TEST_F(CharacterMenuTest, OpensOnTheStoredCharacterClampedWithTheBuyButtonOnlyForALockedOne) {
    struct Case {
        int stored;
        int owned;  // charUnlock of the stored character
        int shown;
        bool buyShown;
    } cases[] = {{0, 0, 0, false}, {1, 0, 1, true}, {1, 1, 1, false}, {9, 0, 2, true}, {-4, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        relaunch();
        StoredKeys::DeleteAll(prefs());
        StoredKeys::charId.write(prefs(), c.stored);
        // The unlock key belongs to the clamped character: for a stored 9 it is written for
        // character 2, the one the menu asks about.
        StoredKeys::charUnlock(c.shown).write(prefs(), c.owned);
        models.clear();
        CharacterMenu& menu = shop();
        open();
        EXPECT_EQ(menu.currentChar, c.shown);
        EXPECT_EQ(menu.okChar, 0);
        EXPECT_EQ(shownModel(), c.shown);
        EXPECT_EQ(buy->activeSelf(), c.buyShown);
    }
}

// The walk is 0, 2, 0, 1, 2 with a pick there, then 0 and 2 again. Each step relies on where the
// last one stopped, so a step can't be moved or dropped alone.
TEST_F(CharacterMenuTest, BrowsingWrapsAndTheSelectLookFollowsThisOpeningsPick) {
    CharacterMenu& menu = shop();
    open();
    menu.OnClickSliderChar(-1);
    EXPECT_EQ(menu.currentChar, 2) << "left of the first is the last";
    EXPECT_EQ(select->sprite, menu.Select_On);
    EXPECT_EQ(menu.TextUnlock->text, "") << "no menu model: the price label is left alone";
    menu.OnClickSliderChar(+1);
    EXPECT_EQ(menu.currentChar, 0);
    EXPECT_EQ(select->sprite, menu.Select_Off) << "nothing picked yet: character 0 is the pick";
    menu.OnClickSliderChar(+1);
    EXPECT_EQ(menu.TextUnlock->text, "1500$");
    EXPECT_EQ(shownModel(), 0) << "the model changes after the delay";
    // currentChar and the price change in the click itself, while the model lags behind; this run
    // lets the delay pass.
    run(1.1);
    EXPECT_EQ(shownModel(), 1);
    EXPECT_TRUE(buy->activeSelf());
    EXPECT_FALSE(select->gameObject().activeSelf());
    menu.OnClickSliderChar(+1);
    menu.OnClickPickCharacter();
    EXPECT_EQ(StoredKeys::charId.read(prefs()), 2);
    EXPECT_EQ(menu.SelectedCharacter, 2);
    menu.OnClickSliderChar(+1);
    EXPECT_EQ(select->sprite, menu.Select_On);
    menu.OnClickSliderChar(-1);
    EXPECT_EQ(menu.currentChar, 2);
    EXPECT_EQ(select->sprite, menu.Select_Off) << "browsed round to this opening's pick";
    canvas->setActive(false);
    // The pick left 2 in charId, so reopening lands on 2 while okChar returns to 0: the stored
    // character and this opening's pick are separate values.
    open();
    EXPECT_EQ(menu.currentChar, 2);
    EXPECT_EQ(menu.okChar, 0) << "every opening starts from character 0 as the pick";
}

// Character 1 costs 1500, so a balance of 1500 ends at 0 and 1499 is refused and stays 1499. The
// balance that must not pay is set to 7, so a charge to the wrong one shows up.
TEST_F(CharacterMenuTest, EachUnlockPaysFromItsOwnBalanceAtExactlyThePrice) {
    struct Case {
        bool withCoins;  // OnClickUnlock ("coins") or buyCharacter ("Coin")
        int balance;
        bool bought;
        const char* toast;
    } cases[] = {{true, 1500, true, ""},
                 {true, 1499, false, "You have not enough Coins"},
                 {false, 1500, true, ""},
                 {false, 1499, false, "Not enough cash"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.withCoins ? "coins " : "Coin ") + std::to_string(c.balance));
        relaunch();
        StoredKeys::DeleteAll(prefs());
        sl::GameObject& garageGo = scene().createObject("Garage");
        auto& garage = garageGo.addComponent<InGara>();
        // Config::inGara is global and has to point at this case's garage, since the pop-up and
        // the coin label checked below belong to it.
        Config::inGara = &garage;
        sl::GameObject& popUp = scene().createObject("PopUpGetCoin");
        popUp.setActive(false);
        garage.PopUpGetCoin = &popUp;
        garage.TextCoin = &scene().createObject("TextCoin").addComponent<sl::Text>();
        Config::COINS = c.withCoins ? c.balance : 7;
        // The "coins" balance lives both in Config::COINS and in its key; both start equal here
        // and both must be reduced by a purchase.
        StoredKeys::coins.write(prefs(), Config::COINS);
        StoredKeys::Coin.write(prefs(), c.withCoins ? 7 : c.balance);
        StoredKeys::charId.write(prefs(), 1);
        models.clear();
        CharacterMenu& menu = shop();
        open();
        if (c.withCoins)
            menu.OnClickUnlock();
        else
            menu.buyCharacter();
        EXPECT_EQ(StoredKeys::charUnlock(1).read(prefs()), c.bought ? 1 : 0);
        EXPECT_EQ(buy->activeSelf(), !c.bought);
        if (c.bought) {
            EXPECT_TRUE(select->gameObject().activeSelf());
        }
        const int left = c.bought ? 0 : c.balance;
        if (c.withCoins) {
            EXPECT_EQ(Config::COINS, left);
            EXPECT_EQ(StoredKeys::coins.read(prefs()), left);
            EXPECT_EQ(StoredKeys::Coin.read(prefs()), 7);
        } else {
            EXPECT_EQ(StoredKeys::Coin.read(prefs()), left);
            EXPECT_EQ(Config::COINS, 7);
            EXPECT_EQ(popUp.activeSelf(), !c.bought);
            if (c.bought) {
                // No frame runs after the purchase, so the label has to be rewritten within the
                // call.
                EXPECT_EQ(garage.TextCoin->text, "0");
            }
        }
        if (!c.bought) {
            EXPECT_EQ(engine->device().lastToast(), c.toast);
        }
    }
}

// Here the menu has no ready-made models and fills listChar itself for the stand. Closing must
// undo browsing: only a pick changes the stored character.
TEST_F(CharacterMenuTest, ClosingPutsTheStoredCharacterBackOnTheStand) {
    StoredKeys::charId.write(prefs(), 1);
    sl::GameObject& stand = scene().createObject("Stand");
    sl::GameObject& old = scene().createObject("StoredCharacter", &stand.transform());
    CharacterMenu& menu = shop();
    // The list has to be emptied before open(), so that the menu finds nothing there and builds
    // its own.
    menu.listChar.clear();
    menu.Stand = &stand.transform();
    open();
    ASSERT_EQ(menu.listChar.size(), 3u) << "one per character, the one without a model empty";
    // The character without a model keeps an empty slot, so an index in the list stays equal to
    // the character number. Code that walks the list has to allow for null.
    EXPECT_FALSE(menu.listChar[2]);
    EXPECT_FALSE(old.activeSelf());
    EXPECT_TRUE(menu.listChar[1]->activeSelf());
    EXPECT_FALSE(menu.listChar[0]->activeSelf());
    menu.OnClickSliderChar(-1);
    run(1.1);
    EXPECT_TRUE(menu.listChar[0]->activeSelf());
    canvas->setActive(false);
    EXPECT_FALSE(menu.listChar[0]->activeSelf()) << "browsed to, not picked";
    EXPECT_TRUE(menu.listChar[1]->activeSelf());
    open();
    // A second build on reopening would show up here as six entries.
    EXPECT_EQ(menu.listChar.size(), 3u) << "built once";
}

}  // namespace
