// The splash sequence from a launch to the menu.
#include "tests/game/GameTest.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Splash.h"
#include "game/core/StoredKeys.h"

namespace {

// Follows the splash scene to the menu on a first opening, on a later launch, with remote values
// present, with the start advert disabled and after the stored keys are erased. The fixture only
// quiets the log; a test launches by itself, because some need preferences from an earlier launch
// or set between launch and scene load. Splash::ShowAdUnit is replaced by a recording function, so
// a test sees whether an advert was asked for and decides when it ends.
struct SplashTest : GameTest {
    SplashTest() { sl::Log::setQuiet(true); }
    ~SplashTest() override { sl::Log::setQuiet(false); }

    // Returns void because ASSERT_TRUE needs it. A failed load leaves this helper only, not the
    // test that called it.
    void openSplash() {
        ASSERT_TRUE(loadScene("Splash"));
        frame();
    }
    std::string versionText() {
        sl::GameObject* go = scene().find("Canvas/TextVersion");
        auto* text = go ? go->getComponent<sl::Text>() : nullptr;
        // A missing object or component gives a readable mismatch in the caller's check and not a
        // null dereference.
        return text ? text->text : "<no text>";
    }
};

TEST_F(SplashTest, FirstOpeningShowsTheVersionWaitsAndReachesTheMenu) {
    launch();
    openSplash();
    EXPECT_EQ(versionText(), std::string("VERSION - ") + Splash::BuildVersionLabel());
    // The wait is about 3 s: still on the splash at 2.9 s, on the menu by 3.1 s.
    run(2.9);
    EXPECT_EQ(scene().name(), "Splash");
    run(0.2);
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_EQ(prefs().getInt("FirstOpen", 0), 1);
}

TEST_F(SplashTest, LaterLaunchWithoutRemoteValuesGoesStraightToTheMenu) {
    launch();
    openSplash();
    run(3.2);
    // The preferences outlive the relaunch, so the second run finds the key that the first one
    // stored.
    relaunch();
    ASSERT_TRUE(StoredKeys::FirstOpen.exists(prefs())) << "stored by the first launch";
    bool advertAsked = false;
    Splash::ShowAdUnit = [&](std::function<void()> done, const std::string&) {
        advertAsked = true;
        // Calling done at once keeps the sequence moving even if an advert is wrongly requested,
        // so the failure shows up in advertAsked alone.
        done();
    };
    openSplash();
    run(3.1);
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_FALSE(advertAsked) << "no remote configuration arrived: no opening advert";
}

TEST_F(SplashTest, RemoteValuesShowTheOpeningAdvertAfterTheirDelay) {
    struct Case {
        int timeLoadStartapp;
        double expectedWait;
    };
    // A stored 0 is not taken as no delay: it waits 6 s, while 2 waits 2 s. The delay comes on top
    // of the 3 s splash, so with 2 nothing is asked at 4.9 s and the advert is due by 5.1 s.
    for (Case c : {Case{0, 6.0}, Case{2, 2.0}}) {
        SCOPED_TRACE(::testing::Message() << "time_load_startapp " << c.timeLoadStartapp);
        relaunch();
        prefs().setInt("FirstOpen", 1);
        prefs().setInt("startapp_enable", 1);
        prefs().setInt("time_load_startapp", c.timeLoadStartapp);
        std::string placement;
        std::function<void()> continuation;
        Splash::ShowAdUnit = [&](std::function<void()> done, const std::string& p) {
            placement = p;
            // Kept and not called, so the advert stays open until the test ends it below.
            continuation = std::move(done);
        };
        openSplash();
        // Set while the splash is still waiting, before the sequence decides between advert and
        // menu.
        GameManager::Instance(scene()).loadRemoveConfigSuccess = true;
        run(3.0 + c.expectedWait - 0.1);
        EXPECT_TRUE(placement.empty()) << "still waiting before the advert";
        run(0.2);
        EXPECT_EQ(placement, "fa_open_game");
        EXPECT_EQ(scene().name(), "Splash") << "the menu waits for the advert to be over";
        // Fatal on purpose: calling an empty std::function would throw.
        ASSERT_TRUE(continuation);
        continuation();
        frame();
        EXPECT_EQ(scene().name(), "Menu");
    }
}

TEST_F(SplashTest, DisabledStartAdvertLoadsTheMenuAtOnce) {
    launch();
    prefs().setInt("FirstOpen", 1);
    prefs().setInt("startapp_enable", 0);
    bool advertAsked = false;
    Splash::ShowAdUnit = [&](std::function<void()> done, const std::string&) {
        advertAsked = true;
        done();
    };
    openSplash();
    // Remote values count as arrived here, so startapp_enable being 0 is the one thing that keeps
    // the advert away.
    GameManager::Instance(scene()).loadRemoveConfigSuccess = true;
    run(3.1);
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_FALSE(advertAsked);
}

TEST_F(SplashTest, DeletingAllKeysMakesTheNextLaunchAFirstOpening) {
    launch();
    prefs().setInt("FirstOpen", 1);
    prefs().setInt("coins", 40);
    openSplash();
    // Opening the scene has copied the stored coins into Config. The copy is separate from the
    // store, which is why it outlasts DeleteAll below.
    ASSERT_EQ(Config::COINS, 40);
    StoredKeys::DeleteAll(prefs());
    EXPECT_EQ(Config::COINS, 40) << "values already in the game state stay until restart";

    relaunch();
    EXPECT_FALSE(StoredKeys::FirstOpen.exists(prefs()));
    openSplash();
    run(3.1);
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_EQ(Config::COINS, 0);
    EXPECT_EQ(prefs().getInt("FirstOpen", 0), 1);
}

}  // namespace
