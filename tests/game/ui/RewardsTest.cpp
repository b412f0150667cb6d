// The daily bonus ladder on a fixed UTC clock, the level's coins, the flying coin and the
// achievement popup.
#include "tests/game/GameTest.h"

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/core/StoredKeys.h"
#include "game/missions/CheckpointSmash.h"
#include "game/ui/Achievement.h"
#include "game/ui/DailyBonus.h"
#include "game/ui/EffectCoin.h"
#include "game/ui/ManageDialog.h"

namespace {

constexpr double kDay = 86400;
// The extra hour keeps the clock inside the day instead of on midnight, so adding n * kDay lands
// at 01:00 of day 4000 + n.
constexpr double kDay4000 = 1420070400.0 + 4000 * kDay + 3600;  // day number 4000, 01:00 UTC

// Each test begins with open, which starts the game again at a chosen time. Stored values survive
// from one open to the next within a test, and that is how a series of daily launches is played
// through.
struct RewardsTest : GameTest {
    // The quiet setting belongs to the log and not to the fixture, so TearDown has to switch it
    // back for the tests that follow.
    void SetUp() override { sl::Log::setQuiet(true); }
    void TearDown() override { sl::Log::setQuiet(false); }

    /// A launch of the rewards scene with the wall clock at `utc`.
    void open(double utc) {
        relaunch();
        // The clock is set before the scene loads, so the scene's own start code already sees the
        // chosen day.
        engine->time().setUtcStart(utc);
        Config::COINS = StoredKeys::coins.read(prefs());  // what the start-up would load
        engine->addSystem(std::make_unique<sl::TweenSystem>(*engine));
        // A failed ASSERT here leaves open but not the test that called it.
        ASSERT_TRUE(loadScene("Rewards"));
        frame();
    }
    // Looked up afresh on each call, since open loads the scene anew and a reference kept across
    // it would dangle.
    DailyBonus& bonus() { return *scene().find("DailyBonus")->getComponent<DailyBonus>(); }
    // Finds skip inactive objects: the panel and its buttons are reached through the fields.
    bool panelShown() { return bonus().panel->activeSelf(); }
    // Days count from 1 and the array from 0, so day 7 is allBT[6]. Day 0 must not be passed: the
    // index would wrap round to a huge number.
    sl::Button& day(int d) { return *bonus().allBT[size_t(d - 1)]; }
    sl::UiImage& image(int d) { return *bonus().allBTimg[size_t(d - 1)]; }
};

TEST_F(RewardsTest, DailyLadderGivesOneGiftAUtcDayUpToDaySeven) {
    // Days 1..7 and then 7 again, one launch a day; each launch a second time the same day.
    int coins = 0;
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(::testing::Message() << "launch on day " << n);
        open(kDay4000 + (n - 1) * kDay);
        bonus().HaveToShowDailyBonus();
        ASSERT_TRUE(panelShown());
        // Launches 1 to 7 offer their own number, 8 and 9 offer day 7 again. The gifts add up to
        // 28000 coins after launch 7 and 42000 after launch 9.
        const int ladder = std::min(n, 7);
        EXPECT_EQ(bonus().currentDay, ladder);
        for (int d = 1; d <= 7; ++d) {
            EXPECT_EQ(day(d).interactable, d == ladder) << "day " << d;
            const sl::Color want = d == ladder ? bonus().colorBlue : bonus().colorGris;
            EXPECT_FLOAT_EQ(image(d).color.a, want.a) << "day " << d;
        }
        EXPECT_FLOAT_EQ(bonus().colorBlue.a, 210 / 255.0f);
        EXPECT_FLOAT_EQ(bonus().colorGris.a, 105 / 255.0f);
        bonus().OnClickTake(ladder);
        coins += ladder * 1000;
        EXPECT_FALSE(panelShown());
        EXPECT_EQ(Config::COINS, coins);
        EXPECT_EQ(StoredKeys::coins.read(prefs()), coins);
        // The stored ladder day is the next one to offer: taking day 3 stores 4, taking day 7
        // leaves 7.
        EXPECT_EQ(StoredKeys::dailybonus.read(prefs()), std::min(ladder + 1, 7));
        EXPECT_EQ(StoredKeys::lastdailybonus.read(prefs()), 4000 + n - 1);
        // Later the same UTC day: nothing.
        bonus().HaveToShowDailyBonus();
        EXPECT_FALSE(panelShown());
    }
}

TEST_F(RewardsTest, CloseUsesUpTheDaySkippedDaysKeepTheLadderAndTheClockSetBackGrantsNothing) {
    open(kDay4000);
    bonus().HaveToShowDailyBonus();
    bonus().OnClickClose();
    EXPECT_EQ(StoredKeys::dailybonus.read(prefs()), 1) << "closing keeps the ladder";
    EXPECT_EQ(Config::COINS, 0);
    bonus().HaveToShowDailyBonus();
    EXPECT_FALSE(panelShown()) << "the day is used up";

    // The last used day is 4000 and today is 4005. Taking the gift below moves the last used day
    // to 4005.
    open(kDay4000 + 5 * kDay);  // five days skipped
    bonus().HaveToShowDailyBonus();
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(bonus().currentDay, 1) << "skipping does not reset or advance the ladder";
    bonus().OnClickTake(1);

    // Day 4002 lies before the stored 4005. A rule that merely asked for a different day would pay
    // out here; the day has to be a later one.
    open(kDay4000 + 2 * kDay);  // the clock set back three days
    bonus().HaveToShowDailyBonus();
    EXPECT_FALSE(panelShown());
}

TEST_F(RewardsTest, DailyBonusOnItsOwnAfterTheSceneStartsAndAnOutOfRangeLadderDay) {
    open(kDay4000);
    prefs().setInt("dailybonus", 12);
    bonus().showAfterStart = 1;
    // The scene's own start ran inside open, before the delay was set, so start is called again by
    // hand. With a delay of 1 s the panel is still hidden at 0.9 s and up by 1.1 s.
    bonus().start();
    run(0.9);
    EXPECT_FALSE(panelShown());
    run(0.2);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(bonus().currentDay, 7) << "a stored day past 7 reads as 7";
}

TEST_F(RewardsTest, CoinPlusCreditsTheCheckpointsCoinsWhenTheVictoryShows) {
    open(kDay4000);
    StoredKeys::Coin.write(prefs(), 50);
    sl::GameObject* victory = nullptr;
    // The victory object is inactive at first and find would skip it, so the scene's roots are
    // walked instead.
    for (sl::GameObject* root : scene().roots())
        if (root->name() == "Victory") victory = root;
    ASSERT_NE(victory, nullptr);
    victory->setActive(true);
    EXPECT_EQ(StoredKeys::Coin.read(prefs()), 50) << "no checkpoint: no coins";
    // The coins are credited on becoming active, so the object is switched off and on again to
    // trigger it a second time. One checkpoint adds 200 to the 50 already stored.
    victory->setActive(false);
    sl::GameObject& cp = scene().createObject("Checkpoint");
    cp.addComponent<CheckpointSmash>();
    victory->setActive(true);
    EXPECT_EQ(StoredKeys::Coin.read(prefs()), 250);
}

TEST_F(RewardsTest, EffectCoinFliesToItsEndAndHides) {
    open(kDay4000);
    sl::GameObject* found = nullptr;
    for (sl::GameObject* root : scene().roots())
        if (root->name() == "Coin") found = root;
    ASSERT_NE(found, nullptr);
    sl::GameObject& coin = *found;
    // With one point the coin flies straight to it. SetUp shows the coin, and on arrival it hides
    // but stays where it ended, so its position can still be read.
    coin.getComponent<EffectCoin>()->SetUp(sl::Vec3(100, 50, 0));
    EXPECT_TRUE(coin.activeSelf());
    run(0.6);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_NEAR(coin.transform().position().x, 100, 1e-3);

    // With two points the first is a stop on the way and the second the end. At 0.62 s the coin
    // has just left x = 10 for x = 300, and below 40 means about a tenth of that leg at most; by
    // 1.04 s it has arrived.
    coin.getComponent<EffectCoin>()->SetUp(sl::Vec3(10, 10, 0), sl::Vec3(300, 400, 0));
    run(0.62);
    EXPECT_TRUE(coin.activeSelf());
    EXPECT_LT(coin.transform().position().x, 40) << "past the middle point, on to the end";
    run(0.42);
    EXPECT_FALSE(coin.activeSelf());
    EXPECT_NEAR(coin.transform().position().y, 400, 1e-3);
}

TEST_F(RewardsTest, AchievementFireworksAndItsEnd) {
    open(kDay4000);
    ManageDialog& dialog = *scene().find("GuiManager")->getComponent<ManageDialog>();
    dialog.ShowAchievmentNow();
    EXPECT_TRUE(dialog.activeAchievement);
    frame();
    sl::GameObject* popup = scene().find("Achievement");
    ASSERT_NE(popup, nullptr);
    run(1.9);  // the fireworks go off between 0.2 s and 1.8 s
    EXPECT_TRUE(scene().find("Achievement/F3")->activeSelf());
    // 1.9 s and 9.5 s make 11.4 s, short of the 12 s limit; the next 0.8 s takes it to 12.2 s,
    // past it.
    run(9.5);
    EXPECT_NE(scene().find("Achievement"), nullptr) << "still up before 12 s";
    run(0.8);
    EXPECT_EQ(scene().find("Achievement"), nullptr) << "gone after 12 s";
    EXPECT_FALSE(dialog.activeAchievement) << "the dialog manager hears of it";

    // Shown a second time to check the other way out: RetourBT ends the popup early, and the
    // dialog manager's flag has to clear just as it does when the time runs out.
    dialog.ShowAchievmentNow();
    frame();
    scene().find("Achievement")->getComponent<Achievement>()->RetourBT();
    frame();
    EXPECT_EQ(scene().find("Achievement"), nullptr);
    EXPECT_FALSE(dialog.activeAchievement);
}

}  // namespace
