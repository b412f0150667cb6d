// The remote advert settings against a local server started here on 127.0.0.1: fetched,
// applied and stored; faults keep the stored values; the opening advert of the splash.
#include "tests/game/GameTest.h"

#include <algorithm>
#include <limits>

#include "engine/services/AdMediation.h"
#include "engine/services/RemoteConfig.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RemoteConfigControl.h"
#include "game/core/GameManager.h"
#include "game/core/StoredKeys.h"
#include "tools/configserver/ConfigServer.h"

namespace {

using tools::ServerMode;

// Five of the seven values differ from storedDefaults, so a fetch that was not applied shows up;
// fullads_enable and startapp_enable are 1 in both. The fraction in ads_interval exercises the
// conversion to int.
const char* kRemote = R"({"fullads_enable": 1, "banner_enable": 0, "startapp_enable": 1,
    "ads_interval": 19.9, "first_startapp_enable": 1, "level_no_ads": 5, "time_load_startapp": 2})";

// Runs the advert scene against a local server. SetUp only starts the server; there is no engine
// until a test calls start(), which may be called repeatedly to imitate new launches on one data
// directory. The live fields, the stored values and the expected lists share one order, so they
// compare as whole vectors.
struct RemoteConfigControlTest : GameTest {
    void SetUp() override {
        sl::Log::setQuiet(true);
        sl::Log::clearLines();
        server.setDocument(kRemote);
        // Three times the 0.5 s timeout set in start(), so an answer in slow mode misses the
        // deadline.
        server.setSlowSeconds(1.5);
        ASSERT_NE(server.start(), 0);
    }
    void TearDown() override { sl::Log::setQuiet(false); }

    /// A launch of the advert pieces with the server as the remote configuration.
    void start(bool withServer = true) {
        // Stored values survive this, while the live settings object is dropped, so whatever the
        // next one holds was read or fetched anew.
        relaunch();
        if (withServer) {
            // The service must be set up before the scene is loaded, since the checks follow after
            // just 0.1 s of frames and the outcome of the fetch has to be in by then.
            engine->remoteConfig().setUrl("http://127.0.0.1:" + std::to_string(server.port()) + "/rc.json");
            engine->remoteConfig().setTimeout(0.5);
            engine->remoteConfig().setWaitForAnswers(true);
        }
        ASSERT_TRUE(loadScene("Ads"));
        run(0.1);
    }
    RemoteConfigControl& rc() { return *RemoteConfigControl::instance; }
    std::vector<int> fields() {
        RemoteConfigControl& r = rc();
        return {r.fullads_enable, r.banner_enable, r.startapp_enable, r.ads_interval,
                r.first_startapp_enable, r.level_no_ads, r.time_load_startapp};
    }
    // Reads the preferences and not the live object, so comparing it with fields() tells a value
    // that was merely applied from one that was also saved.
    std::vector<int> stored() {
        sl::Prefs& p = prefs();
        return {StoredKeys::fullads_enable.read(p), StoredKeys::banner_enable.read(p),
                StoredKeys::startapp_enable.read(p), StoredKeys::ads_interval.read(p),
                StoredKeys::first_startapp_enable.read(p), StoredKeys::level_no_ads.read(p),
                StoredKeys::time_load_startapp.read(p)};
    }
    bool logged(const std::string& text) {
        const auto& lines = sl::Log::lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    tools::ConfigServer server;
    const std::vector<int> remoteValues{1, 0, 1, 19, 1, 5, 2};
    const std::vector<int> storedDefaults{1, 1, 1, 20, 0, 3, 6};
};

TEST_F(RemoteConfigControlTest, ValuesAreFetchedAppliedAndStoredForTheNextStart) {
    start();
    EXPECT_TRUE(rc().isDataFetched);
    EXPECT_EQ(fields(), remoteValues) << "19.9 is applied as 19";
    EXPECT_EQ(stored(), remoteValues);
    EXPECT_TRUE(GameManager::Instance(scene()).loadRemoveConfigSuccess);
    EXPECT_TRUE(logged("Fetch completed successfully!"));
    // The time stamp changes from run to run, so the match stops after its first two digits.
    EXPECT_TRUE(logged("Remote data loaded and ready (last fetch time 20"));

    // The next start finds the server down and runs on the stored values.
    server.stop();
    // Drops the messages of the successful start, so the failure lines checked below must come
    // from the second one.
    sl::Log::clearLines();
    start();
    EXPECT_FALSE(rc().isDataFetched);
    EXPECT_EQ(fields(), remoteValues);
    EXPECT_FALSE(GameManager::Instance(scene()).loadRemoveConfigSuccess);
    EXPECT_TRUE(logged("Fetch encountered an error."));
    EXPECT_TRUE(logged("Fetch failed for unknown reason"));
}

TEST_F(RemoteConfigControlTest, FaultyAnswersKeepTheStoredValuesAndLogTheFailure) {
    struct Case {
        const char* name;
        ServerMode mode;
        const char* log;
    } cases[] = {
        {"slow", ServerMode::Slow, "no whole answer within 0.5 s"},
        {"garbage", ServerMode::Garbage, "not a JSON object"},
        {"oversized", ServerMode::Oversized, "larger than"},
        {"down", ServerMode::Down, "HTTP 500"},
        {"throttled", ServerMode::Throttled, "Fetch throttled until"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setMode(c.mode);
        sl::Log::clearLines();
        // All cases share one data directory, so a value wrongly stored by one faulty answer would
        // also break the comparison with storedDefaults in the cases after it.
        start();
        EXPECT_FALSE(rc().isDataFetched);
        EXPECT_EQ(fields(), storedDefaults);
        EXPECT_FALSE(GameManager::Instance(scene()).loadRemoveConfigSuccess);
        EXPECT_TRUE(logged(c.log));
    }
}

TEST_F(RemoteConfigControlTest, NonNumbersAndOutOfRangeValuesKeepTheirStoredValue) {
    // Faults are judged value by value: the document itself is valid, so the fetch counts as done.
    // A string, null, an array and numbers outside the int range are passed over, while fractions
    // are cut.
    server.setDocument(R"({"fullads_enable": "yes", "banner_enable": 3000000000, "startapp_enable": null,
        "ads_interval": -2147483648.7, "first_startapp_enable": [1], "level_no_ads": -0.5,
        "time_load_startapp": -2147483649})");
    start();
    EXPECT_TRUE(rc().isDataFetched);
    // Truncated toward zero: -2147483648.7 is -2147483648 and -0.5 is 0.
    EXPECT_EQ(fields(), (std::vector<int>{1, 1, 1, std::numeric_limits<int>::min(), 0, 0, 6}));
    // Accepted values were saved too: level_no_ads is 0 here although its stored default is 3.
    EXPECT_EQ(stored(), fields());
    EXPECT_TRUE(logged("Remote config 'fullads_enable': \"yes\" is not a number in the int32 range; keeping 1"));
    EXPECT_TRUE(logged("Remote config 'banner_enable': 3000000000 is not a number"));
    EXPECT_TRUE(logged("Remote config 'time_load_startapp': -2147483649 is not a number"));
}

TEST_F(RemoteConfigControlTest, WithoutTheServiceTheInitialValuesHold) {
    start(false);
    EXPECT_EQ(rc().dependencyStatus, 7);
    // Differs from storedDefaults in the last value alone: time_load_startapp is 7 when the stored
    // settings are not applied, and 6 when they are read from an empty store.
    EXPECT_EQ(fields(), (std::vector<int>{1, 1, 1, 20, 0, 3, 7}));
    EXPECT_TRUE(logged("Could not resolve all remote config dependencies: 7"));
}

// The opening advert waits for the remote values of this run and for time_load_startapp.
TEST_F(RemoteConfigControlTest, SplashShowsTheOpeningAdvertOnlyWhenStartappEnable) {
    struct Case {
        int startappEnable;
        bool advert;
    };
    for (Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(::testing::Message() << "startapp_enable " << c.startappEnable);
        server.setDocument(std::string(R"({"startapp_enable": )") + std::to_string(c.startappEnable) +
                           R"(, "time_load_startapp": 2, "banner_enable": 0})");
        start();
        prefs().setInt("FirstOpen", 1);
        ASSERT_TRUE(loadScene("Splash"));
        // The splash takes 3 s and time_load_startapp adds 2, so the advert is due at 5 s. At 4.9
        // s it must still be absent, and the 0.2 s run below passes the mark. Without the opening
        // advert the menu is already there by now.
        run(3.0 + 1.9);
        EXPECT_EQ(scene().name(), c.advert ? "Splash" : "Menu");
        if (!c.advert) continue;
        EXPECT_EQ(engine->ads().showing(), nullptr) << "waits time_load_startapp s";
        run(0.2);
        ASSERT_NE(engine->ads().showing(), nullptr);
        EXPECT_EQ(engine->ads().showing()->placement, "fa_open_game");
        run(3);
        EXPECT_EQ(scene().name(), "Splash") << "the menu waits until the advert is closed";
        engine->ads().closeShowing();
        // Covers the 0.3 s between the close of an advert and its continuation, which is what lets
        // the splash go on to the menu.
        run(0.4);
        EXPECT_EQ(scene().name(), "Menu");
    }
}

}  // namespace
