// The advert scheduler over the house network: cool-down, retries, banner, rewarded videos,
// analytics and the rule that every continuation runs exactly once.
#include "tests/game/GameTest.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "engine/time/Time.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RemoteConfigControl.h"

namespace {

// Every test starts with the "Ads" scene loaded and one frame run, which is what makes
// AdsManager::instance exist. The using-declarations turn the protected members of GameTest public
// here, because the arrange and finish lambdas reach them through an AdsTest reference.
struct AdsTest : GameTest {
    using GameTest::engine;
    using GameTest::frame;
    void SetUp() override {
        sl::Log::setQuiet(true);
        sl::Log::clearLines();
        launch();
        ASSERT_TRUE(loadScene("Ads"));
        frame();
        ASSERT_NE(AdsManager::instance.get(), nullptr);
    }
    void TearDown() override { sl::Log::setQuiet(false); }

    // Looked up on each call and not kept, because relaunch() resets both instance pointers and
    // the next scene load sets them again. Calling it between the two would dereference null.
    AdsManager& ads() { return *AdsManager::instance; }
    RemoteConfigControl& remote() { return *RemoteConfigControl::instance; }
    sl::AdMediation& network() { return engine->ads(); }

    /// Frames of 0.02 s until `done` holds; false after `limit` seconds.
    bool runUntil(const std::function<bool()>& done, double limit) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient just under a whole number
        // does not lose a frame: a limit of 5 gives 250 frames and 0.1 gives 5. The condition is
        // tested before each frame and once more after the last.
        for (int i = 0, n = int(limit / 0.02 + 0.5); i < n; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // A failed ASSERT in a helper leaves only the helper; the test body carries on, so a timeout
    // here is usually followed by further failures.
    void waitReady() { ASSERT_TRUE(runUntil([&] { return ads().IsReadyFullAds(); }, 5)); }
    /// Requests an interstitial and counts how often its continuation runs.
    void request(int& runs, const std::string& placement = "Menu") {
        // The counter is captured by reference and must outlive the pending continuation.
        ads().ShowAdUnit([&runs] { ++runs; }, placement);
    }
    // Steps frames until the network permits closing, so callers must count this extra time when
    // they reason about clocks that are already running.
    void closeWhenAllowed() {
        ASSERT_TRUE(runUntil([&] { return network().canClose(); }, 5));
        network().closeShowing();
    }
    bool logged(const std::string& line) {
        const auto& lines = sl::Log::lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(line) != std::string::npos; });
    }
    bool event(const std::string& name) {
        const auto& ev = engine->analytics().events();
        return std::any_of(ev.begin(), ev.end(), [&](const sl::AnalyticsEvent& e) { return e.name == name; });
    }
};

TEST_F(AdsTest, CoolDownRunsInRealTimeThroughTimeScaleZero) {
    struct Case {
        double afterClose;  // real seconds from the close callback to the next request
        bool shown;
    };
    // The cool-down ends 20.3 s after the close; frames of 0.02f land a frame or two past it.
    for (Case c : {Case{19.9, false}, Case{20.4, true}}) {
        SCOPED_TRACE(::testing::Message() << "request " << c.afterClose << " s after the close");
        // Each case gets a fresh engine and fresh advert state, so the cool-down left by the first
        // case cannot refuse the request of the second.
        relaunch();
        ASSERT_TRUE(loadScene("Ads"));
        frame();
        ASSERT_EQ(remote().ads_interval, 20);
        waitReady();
        int first = 0;
        request(first);
        EXPECT_EQ(first, 0) << "waits for the advert to close";
        closeWhenAllowed();
        // Stopped before the close callback is delivered, so both the 0.3 s wait and the whole
        // cool-down have to elapse while game time stands still. A timer on scaled time would
        // never finish here.
        engine->time().setTimeScale(0);
        frame();  // the close callback arrives; its handling waits 0.3 s
        run(0.28);
        EXPECT_EQ(first, 0);
        run(0.02);
        frame();  // 0.3 s of frames of 0.02f reach 0.3 a frame late
        EXPECT_EQ(first, 1);
        EXPECT_FALSE(ads().doneAdsInterval);
        // The cool-down started with the continuation, 0.3 s after the close.
        run(c.afterClose - 0.3 - 0.02);
        ASSERT_TRUE(runUntil([&] { return ads().IsReadyFullAds(); }, 0.1)) << "reloaded after the close";
        int second = 0;
        sl::Log::clearLines();
        request(second);
        frame();
        EXPECT_EQ(network().showing() != nullptr, c.shown);
        // A shown advert holds its continuation until it closes, hence 0; a request refused by the
        // cool-down continues straight away, hence 1.
        EXPECT_EQ(second, c.shown ? 0 : 1);
        EXPECT_EQ(logged("InterAd_doneAdsInterval cooldown"), !c.shown);
        engine->time().setTimeScale(1);
    }
}

TEST_F(AdsTest, FailedLoadsRetryOnALadderOf5To35Seconds) {
    network().settings().fillRate = 0;
    run(1.1);  // the first load is asked 1 s after start, in game time
    engine->time().setTimeScale(0);  // the ladder runs in real time
    // The real time of each failed load; each load answers 1 s after it was asked.
    std::vector<double> failures;
    // Index of the first log line not yet examined, so a failure is recorded once, with the clock
    // of the frame that logged it.
    size_t seen = 0;
    // Nine failures give eight gaps. The waits add up to 175 s and the eight loads to 8 s, so 183
    // s after the first failure fits within the 190 s bound.
    for (int i = 0; i < int(190 / 0.02) && failures.size() < 9; ++i) {
        frame();
        const auto& lines = sl::Log::lines();
        for (; seen < lines.size(); ++seen)
            if (lines[seen].find("Interstitial load failed") != std::string::npos) failures.push_back(clock);
    }
    ASSERT_EQ(failures.size(), 9u);
    std::vector<int> waits;
    // Subtracts the 1 s a load takes to answer, leaving the wait alone; rounding absorbs frame
    // steps, so a gap of 6.02 s counts as 5.
    for (size_t i = 1; i < failures.size(); ++i) waits.push_back(int(std::lround(failures[i] - failures[i - 1] - 1)));
    EXPECT_EQ(waits, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 35}));
    // A fill resets it.
    network().settings().fillRate = 1;
    // The pending retry may be a full 35 s away and its load takes 1 s more, so 37 s covers the
    // worst case.
    run(37);
    EXPECT_TRUE(ads().IsReadyFullAds());
    EXPECT_EQ(ads().waitFailTime, 0);
}

TEST_F(AdsTest, EveryContinuationRunsExactlyOnce) {
    // Each case pairs a state before the request with what happens after it. Together they cover
    // requests refused at once, shown and closed, left open, and failed while showing.
    struct Case {
        const char* name;
        std::function<void(AdsTest&)> arrange;  // before the request
        std::function<void(AdsTest&)> finish;   // after it: whatever the service does
    };
    const Case cases[] = {
        {"adverts switched off", [](AdsTest& t) { t.remote().fullads_enable = 0; }, [](AdsTest&) {}},
        {"not loaded yet", [](AdsTest&) {}, [](AdsTest&) {}},
        {"in the cool-down", [](AdsTest& t) { t.ads().doneAdsInterval = false; }, [](AdsTest&) {}},
        {"shown and closed", [](AdsTest& t) { t.waitReady(); }, [](AdsTest& t) { t.closeWhenAllowed(); }},
        {"closed at time scale 0",
         [](AdsTest& t) {
             t.waitReady();
             t.engine->time().setTimeScale(0);
         },
         [](AdsTest& t) { t.closeWhenAllowed(); }},
        {"never closed",
         [](AdsTest& t) {
             t.waitReady();
             // Shorter than the 12 s run after the request, so the continuation has to be released
             // although nobody closes the advert.
             t.ads().releaseAfter = 10;
         },
         [](AdsTest&) {}},
        {"show failed behind a rewarded video",
         [](AdsTest& t) {
             t.waitReady();
             ASSERT_TRUE(t.runUntil([&] { return t.ads().IsReadyReward(); }, 5));
             // The rewarded video takes the screen first, so the interstitial is ready when
             // requested but cannot be shown.
             t.ads().ShowRewardVideo([] {}, "");
             t.frame();
         },
         [](AdsTest&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        ASSERT_TRUE(loadScene("Ads"));
        frame();
        c.arrange(*this);
        int runs = 0;
        request(runs);
        c.finish(*this);
        run(12);
        EXPECT_EQ(runs, 1);
        request(runs);  // a later request still goes on (cool-down or not)
        run(12);
        // The second request may have been refused and continued already, or its advert may still
        // be open with the count at 1. Closing an open advert settles the latter, and the final
        // check for exactly 2 catches lost and doubled calls alike.
        EXPECT_LE(runs, 2);
        if (network().showing()) {
            closeWhenAllowed();
            run(0.5);
        }
        EXPECT_EQ(runs, 2);
    }
}

TEST_F(AdsTest, NoContinuationRunsAtShutdown) {
    waitReady();
    int runs = 0;
    request(runs);
    frame();
    // Makes sure an advert is really open with its continuation pending; otherwise the count of 0
    // after the engine is destroyed would prove nothing.
    ASSERT_NE(network().showing(), nullptr);
    engine.reset();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(AdsManager::actionFullAds);
}

TEST_F(AdsTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    ASSERT_TRUE(runUntil([&] { return ads().IsReadyReward(); }, 5));
    struct Case {
        double watched;
        bool paid;
    };
    // The unpaid case must come first: there is no relaunch between cases, so the reward event and
    // the cool-down of the paid one would still be there for the other.
    for (Case c : {Case{5, false}, Case{15.1, true}}) {
        SCOPED_TRACE(::testing::Message() << "closed after " << c.watched << " s");
        ASSERT_TRUE(runUntil([&] { return ads().IsReadyReward(); }, 10));
        int paid = 0;
        ads().ShowRewardVideo([&] { ++paid; }, "");
        run(c.watched);
        network().closeShowing();
        // The two runs of 0.2 s straddle the 0.3 s delay: nothing may be paid after the first, and
        // the reward must have arrived after the second.
        run(0.2);
        EXPECT_EQ(paid, 0) << "a reward is paid 0.3 s after it was earned";
        run(0.2);
        EXPECT_EQ(paid, c.paid ? 1 : 0);
        EXPECT_EQ(event("RewardedVideoAdRewardedEvent"), c.paid);
        EXPECT_EQ(ads().doneAdsInterval, !c.paid) << "a paid video starts the cool-down";
    }
}

TEST_F(AdsTest, RewardedVideoNotReadyShowsTheToastAndPaysNothing) {
    struct Case {
        sl::Reachability reach;
        const char* event;
    };
    for (Case c : {Case{sl::Reachability::ViaLan, "RewardedVideoAdNotReady_InternetReady"},
                   Case{sl::Reachability::NotReachable, "RewardedVideoAdNotReady_InternetNotReady"}}) {
        relaunch();
        ASSERT_TRUE(loadScene("Ads"));
        engine->device().setReachability(c.reach);
        frame();
        int paid = 0;
        ads().ShowRewardVideo([&] { ++paid; }, "");
        // Long enough for a late payment to show up if the refused request had been kept and
        // served by a later load.
        run(20);
        EXPECT_EQ(paid, 0);
        EXPECT_EQ(engine->device().lastToast(), "No internet connection!");
        EXPECT_TRUE(event(c.event));
        EXPECT_TRUE(event("RewardedVideoAdNotReady"));
    }
}

TEST_F(AdsTest, EachPlacementNameReachesTheAnalyticsEvents) {
    const char* placements[] = {"fa_open_game", "FreeMode", "StoryMode", "BackMenu", "Garage",
                                "SelecLevelRamp", "SelecLevelStory", "OnclickGara", "Quit",
                                "ReplayFree", "ReplayStoyMode", "NextLevelStory", "NextLevelFree"};
    for (const char* p : placements) {
        int runs = 0;
        // Not loaded: the placement names the not-ready event.
        network().settings().fillRate = 0;
        relaunch();
        ASSERT_TRUE(loadScene("Ads"));
        // Equal bounds fix the load time at 1 s, so the request one frame later finds nothing
        // loaded.
        network().settings().loadLatencyMin = network().settings().loadLatencyMax = 1;
        frame();
        request(runs, p);
        EXPECT_TRUE(event(std::string("InterstitialNotReady_InternetReady_Pos_") + p)) << p;
        // Shown, clicked and closed: the placement names those events.
        waitReady();
        // Lifts the cool-down by hand, so the second request is shown whatever state the first one
        // left.
        ads().doneAdsInterval = true;
        request(runs, p);
        frame();
        network().clickShowing();
        closeWhenAllowed();
        run(0.5);
        // One continuation from the request that was not ready and one from the closed advert; the
        // 0.5 s run leaves room for the 0.3 s wait after closing.
        EXPECT_EQ(runs, 2);
        EXPECT_TRUE(event(std::string("InterstitialAdClickEvent_") + p)) << p;
        EXPECT_TRUE(event(std::string("InterstitialAdClosedEvent_") + p)) << p;
    }
}

TEST_F(AdsTest, BannerFollowsBannerEnableAndTheScreensRequests) {
    struct Case {
        int bannerEnable;
        bool visible;
        const char* log;
    };
    // The value -1 has to behave like 0, so a test for non-zero in place of a proper comparison
    // would fail here.
    for (Case c : {Case{1, true, "active banner"}, Case{0, false, "hide banner"}, Case{-1, false, "hide banner"}}) {
        SCOPED_TRACE(::testing::Message() << "banner_enable " << c.bannerEnable);
        relaunch();
        // The last two cases expect the same log line, so the line of the earlier one must be gone
        // before the next is judged.
        sl::Log::clearLines();
        ASSERT_TRUE(loadScene("Ads"));
        frame();
        remote().banner_enable = c.bannerEnable;
        // With the first frame this reaches 1.92 s, just short of the check. The next 1.2 s reach
        // 3.12 s, past the check at 2 s and the 1 s load.
        run(1.9);
        EXPECT_EQ(network().visibleBanner(), nullptr) << "checked 2 s after start";
        run(1.2);
        EXPECT_EQ(network().visibleBanner() != nullptr, c.visible);
        EXPECT_TRUE(logged(c.log));
        ads().HideBanner();
        EXPECT_EQ(network().visibleBanner(), nullptr);
        ads().ShowBanner();
        EXPECT_EQ(network().visibleBanner() != nullptr, c.visible) << "ShowBanner obeys banner_enable";
    }
}

TEST_F(AdsTest, BannerLoadFailuresRetryOnTheirOwnLadder) {
    network().settings().fillRate = 0;
    run(3.1);  // the banner check at 2 s, its failed load 1 s later
    EXPECT_EQ(ads().waitFailTimeBanner, 5);
    EXPECT_TRUE(event("BannerAdLoadFailedEvent"));
    // The 5 s wait plus a 1 s load brings the second failure, which raises the wait to 10 s.
    run(6);
    EXPECT_EQ(ads().waitFailTimeBanner, 10);
    network().settings().fillRate = 1;
    // The 10 s wait plus a 1 s load, now filled, which returns the wait to 0 and leaves the banner
    // on screen.
    run(11);
    EXPECT_EQ(ads().waitFailTimeBanner, 0);
    EXPECT_TRUE(event("BannerAdLoadedEvent"));
    EXPECT_NE(network().visibleBanner(), nullptr);
}

}  // namespace
