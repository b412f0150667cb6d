/*
 * Drives an advert mediation object through simulated time and checks which callbacks come out, in
 * what order and when. The fixture's listener turns each callback into a short string in one list;
 * a test steps the clock with at(), then compares and empties the list with take(). Requests such
 * as load, show and close only reach the listener during a later update, so a test needs an update
 * between a request and its check. The last test instead reads network settings and adverts from
 * temporary JSON files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AdMediation.h"

namespace sl {
namespace {

// Records every callback by name, in order.
class AdMediationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the whole process, so TearDown has to undo this. Quiet mode still
        // fills Log::lines(), which the file test reads.
        Log::setQuiet(true);
        // Equal bounds leave no random spread, so each load answers exactly 1 s after its request.
        ads.settings().loadLatencyMin = ads.settings().loadLatencyMax = 1.0;
        ads.settings().interstitialCloseDelay = 2.0;
        ads.settings().rewardedLength = 15.0;
        AdListener& l = ads.listener;
        l.interstitialReady = [this] { events.push_back("ready"); };
        l.interstitialLoadFailed = [this](const std::string& e) { events.push_back("loadFailed:" + e); };
        l.interstitialOpened = [this] { events.push_back("opened"); };
        l.interstitialShowSucceeded = [this] { events.push_back("shown"); };
        // The reason is dropped here, so the show tests do not depend on its wording; failed loads
        // keep theirs because the tests tell the causes apart by it.
        l.interstitialShowFailed = [this](const std::string&) { events.push_back("showFailed"); };
        l.interstitialClicked = [this] { events.push_back("clicked"); };
        l.interstitialClosed = [this] { events.push_back("closed"); };
        l.rewardedOpened = [this] { events.push_back("rvOpened"); };
        l.rewardedClosed = [this] { events.push_back("rvClosed"); };
        l.rewardedAvailabilityChanged = [this](bool a) { events.push_back(a ? "rvAvailable" : "rvGone"); };
        l.rewardedStarted = [this] { events.push_back("rvStarted"); };
        l.rewardedEnded = [this] { events.push_back("rvEnded"); };
        l.rewarded = [this](const std::string& p) { events.push_back("rewarded:" + p); };
        l.rewardedShowFailed = [this](const std::string&) { events.push_back("rvShowFailed"); };
        l.bannerLoaded = [this] { events.push_back("bannerLoaded"); };
        l.bannerLoadFailed = [this](const std::string& e) { events.push_back("bannerFailed:" + e); };
    }
    void TearDown() override { Log::setQuiet(false); }

    void at(double t) { ads.update(t); }
    // Handing out the list also empties it, so each check sees only what happened since the
    // previous one.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    AdMediation ads;
    std::vector<std::string> events;
};

// Rates of 0 and 1 take chance out of the result. The rows also fix which cause wins: a failure
// rate of 1 beats a full fill rate, and an unreachable network is reported even when both rates
// promise an advert.
TEST_F(AdMediationTest, LoadsAnswerAfterTheLatencyByFillAndFailureRates) {
    struct Case {
        double fill, failure;
        bool reachable;
        const char* key;
        std::string expected;
    } cases[] = {
        {1, 0, true, "ABCDEFGHI", "ready"},
        {0, 0, true, "ABCDEFGHI", "loadFailed:no fill"},
        {1, 1, true, "ABCDEFGHI", "loadFailed:network error"},
        {1, 0, false, "ABCDEFGHI", "loadFailed:no internet connection"},
        {1, 0, true, "short", "loadFailed:not initialised"},
    };
    for (const Case& c : cases) {
        // Each case gets its own instance, so no loaded advert or key carries over. The copied
        // listener still points at this fixture, and the events land in the same list.
        AdMediation fresh;
        fresh.settings() = ads.settings();
        fresh.settings().fillRate = c.fill;
        fresh.settings().failureRate = c.failure;
        fresh.listener = ads.listener;
        fresh.setReachability([&] { return c.reachable; });
        fresh.init(c.key, {AdUnit::Interstitial});
        // Sets the clock before the request, which makes the answer due at 0 + 1.0: nothing at
        // 0.9, one event at 1.0.
        fresh.update(0);
        fresh.loadInterstitial();
        fresh.update(0.9);
        EXPECT_TRUE(take().empty()) << "no answer before the latency";
        fresh.update(1.0);
        EXPECT_EQ(take(), std::vector<std::string>{c.expected});
        EXPECT_EQ(fresh.isInterstitialReady(), c.expected == "ready");
    }
}

TEST_F(AdMediationTest, InterstitialShowsClosesOnlyAfterItsDelayAndNeedsAReload) {
    ads.init("ABCDEFGHI", {AdUnit::Interstitial});
    at(0);
    ads.loadInterstitial();
    at(1);
    take();
    // The close delay counts from the time of the last update, 1.0, and not from the callbacks at
    // 1.1. The advert can therefore be closed at 1.0 + 2.0 = 3.0 and not yet at 2.9.
    ads.showInterstitial("Menu");
    EXPECT_TRUE(take().empty()) << "callbacks wait for update()";
    at(1.1);
    EXPECT_EQ(take(), (std::vector<std::string>{"opened", "shown"}));
    ASSERT_NE(ads.showing(), nullptr);
    EXPECT_EQ(ads.showing()->placement, "Menu");
    EXPECT_FALSE(ads.isInterstitialReady());
    ads.clickShowing();
    ads.closeShowing();  // too early: the close button is not there yet
    at(2.9);
    // The early close was ignored, not remembered: only the click arrives, and the advert must be
    // closed again later.
    EXPECT_EQ(take(), std::vector<std::string>{"clicked"});
    EXPECT_FALSE(ads.canClose());
    at(3.0);
    EXPECT_TRUE(ads.canClose());
    ads.closeShowing();
    at(3.1);
    EXPECT_EQ(take(), std::vector<std::string>{"closed"});
    EXPECT_EQ(ads.showing(), nullptr);
    // Showing used up the loaded advert, and without a new load this request fails.
    ads.showInterstitial("Menu");
    at(3.2);
    EXPECT_EQ(take(), std::vector<std::string>{"showFailed"});
}

TEST_F(AdMediationTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    ads.init("ABCDEFGHI", {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
    at(0);
    // No load call is needed for rewarded videos; init starts the first one, and it is ready after
    // the 1 s latency.
    at(1);
    EXPECT_EQ(take(), std::vector<std::string>{"rvAvailable"});
    ASSERT_TRUE(ads.isRewardedVideoAvailable());

    // Closed at 5 s: forfeited.
    ads.showRewardedVideo("");
    // Repeating the same time moves nothing forward but still delivers the waiting callbacks.
    at(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"rvGone", "rvOpened", "rvStarted"}));
    at(6);
    // Unlike the reward, closing does not wait for the 15 s. At 5 s the viewer may leave, and only
    // the close is reported.
    EXPECT_TRUE(ads.canClose());
    ads.closeShowing();
    at(6);
    EXPECT_EQ(take(), std::vector<std::string>{"rvClosed"});
    at(7);
    EXPECT_EQ(take(), std::vector<std::string>{"rvAvailable"}) << "the next video loads by itself";

    // Watched for 15.1 s: paid once, then closed.
    ads.showRewardedVideo("garage");
    at(7);
    take();
    // Shown at 7 with a length of 15, the video ends at 22, so 21.9 brings nothing and 22.1 brings
    // the end and the reward.
    at(21.9);
    EXPECT_TRUE(take().empty());
    at(22.1);
    EXPECT_EQ(take(), (std::vector<std::string>{"rvEnded", "rewarded:garage"}));
    // Eight more seconds bring no second reward and no close: a finished video stays up until it
    // is closed.
    at(30);
    EXPECT_TRUE(take().empty());
    ads.closeShowing();
    at(30);
    EXPECT_EQ(take(), std::vector<std::string>{"rvClosed"});
}

TEST_F(AdMediationTest, BannerIsVisibleOnlyLoadedDisplayedAndUncovered) {
    ads.init("ABCDEFGHI", {AdUnit::Interstitial, AdUnit::Banner});
    at(0);
    ads.displayBanner();
    EXPECT_EQ(ads.visibleBanner(), nullptr) << "not loaded yet";
    // The earlier display request is remembered, so the banner appears as soon as it has loaded,
    // with no second call.
    ads.loadBanner(BannerSize::Standard, BannerPosition::Bottom);
    at(1);
    EXPECT_EQ(take(), std::vector<std::string>{"bannerLoaded"});
    EXPECT_NE(ads.visibleBanner(), nullptr);
    // Hiding keeps the loaded banner, and displaying it again needs no new load.
    ads.hideBanner();
    EXPECT_EQ(ads.visibleBanner(), nullptr);
    ads.displayBanner();
    ads.loadInterstitial();
    at(2);
    // The cover takes effect with the call itself, before any update delivers the opened callback.
    ads.showInterstitial("x");
    EXPECT_EQ(ads.visibleBanner(), nullptr) << "a full-screen advert covers the banner";
}

TEST_F(AdMediationTest, HouseNetworkFileIsReadOrReportedByName) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that overlap on one machine out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("stuntline-ads-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // Each temporary stream closes at the end of its statement, so the text is on disk before
        // it is read back.
        std::ofstream(dir / "good.json") << R"({"network": {"fillRate": 0.5, "rewardedLength": 10},
            "interstitials": [{"id": "a", "title": "A"}, {"id": "b", "title": "B"}]})";
        // Both faulty files are valid JSON: this one has a fill rate above 1, the next an advert
        // whose title is a number.
        std::ofstream(dir / "bad.json") << R"({"network": {"fillRate": 2}})";
        std::ofstream(dir / "badad.json") << R"({"interstitials": [{"title": 3}]})";
    }
    AdMediation good;
    EXPECT_TRUE(good.loadNetwork((dir / "good.json").string()));
    EXPECT_EQ(good.interstitials().size(), 2u);
    EXPECT_DOUBLE_EQ(good.settings().fillRate, 0.5);
    EXPECT_DOUBLE_EQ(good.settings().rewardedLength, 10);

    // Lines are not cleared between the cases, but none of the three names contains another, so a
    // message left by an earlier case cannot satisfy a later one.
    Log::clearLines();
    for (const char* name : {"bad.json", "badad.json", "missing.json"}) {
        AdMediation bad;
        EXPECT_FALSE(bad.loadNetwork((dir / name).string()));
        EXPECT_EQ(bad.interstitials().size(), 1u) << "the built-in advert stays";
        // A refused file changes nothing, so the rate of 2 is not taken over and the default
        // remains.
        EXPECT_DOUBLE_EQ(bad.settings().fillRate, 1.0);
        ASSERT_FALSE(Log::lines().empty());
        EXPECT_NE(Log::lines().back().find(name), std::string::npos) << Log::lines().back();
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sl
