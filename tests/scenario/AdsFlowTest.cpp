// Adverts as a player meets them, through the real executable and content: an interstitial
// holds the menu's next screen until it is closed, and the garage's get-coins video pays 1000
// "Coin" only when watched to the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct AdsFlowTest : ::testing::Test {
    AdsFlowTest() {
        root = fs::temp_directory_path() /
               ("stuntline-ads-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~AdsFlowTest() override { fs::remove_all(root); }

    /// Runs `scene` with `events` for `seconds` on a fresh installation; returns the dump.
    Json run(const std::string& scene, const Json& events, double seconds, std::vector<std::string> extra = {},
             std::string data = {}) {
        const std::string n = std::to_string(runs++);
        if (data.empty()) data = "data" + n;
        fs::path script = root / ("script" + n + ".json"), dump = root / ("dump" + n + ".json");
        std::ofstream(script) << Json{{"events", events}}.dump();
        std::vector<std::string> args = {"--headless", "--scene", scene, "--data-dir", (root / data).string(),
                                         "--script", script.string(), "--run-seconds", std::to_string(seconds),
                                         "--dump", dump.string(),
                                         // Nothing listens here: the stored values are in force.
                                         "--remote-config", "http://127.0.0.1:9/remote-config.json"};
        args.insert(args.end(), extra.begin(), extra.end());
        scenario::Result r = scenario::runExe(STUNTLINE_EXE, args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dump);
        std::stringstream s;
        s << in.rdbuf();
        return Json::parse(s.str(), nullptr, false);
    }
    static bool active(const Json& d, const std::string& path) {
        const Json& o = d["objects"];
        return o.contains(path) && o[path].value("active", false);
    }

    fs::path root;
    int runs = 0;
};

TEST_F(AdsFlowTest, MenuInterstitialHoldsTheNextScreenUntilClosed) {
    struct Case {
        bool close;
        bool gridOpen;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.close ? "closed" : "left open");
        Json events = Json::array({{{"t", 3.0}, {"click", "CanvasMenu/uiMenu/BtStory"}}});
        if (c.close) events.push_back({{"t", 5.5}, {"click", "AdScreen/Full/Close"}});
        Json d = run("Menu", events, 6.5);
        ASSERT_FALSE(d.is_discarded());
        EXPECT_EQ(active(d, "AdScreen/Full"), !c.close) << "the interstitial covers the screen";
        EXPECT_EQ(active(d, "CanvasMenu/SelectLevelGT"), c.gridOpen);
        EXPECT_EQ(d["scene"], "Menu");
    }
}

// Next on the story win panel goes through the "NextLevelStory" interstitial: the next level
// loads only once the player closes the advert.
TEST_F(AdsFlowTest, NextAfterAStoryWinShowsTheInterstitialThenLoadsTheNextLevel) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed" : "left open");
        // Full throttle wins level 0 at about 28 s; the win panel offers Next a few seconds later.
        Json events = Json::array({{{"t", 6.0}, {"key", "up"}, {"down", true}},
                                   {{"t", 34.0}, {"key", "up"}, {"down", false}},
                                   {{"t", 34.0}, {"click", "RaceUI/Canvas/LostUI/BtnNext"}}});
        if (close) events.push_back({{"t", 36.5}, {"click", "AdScreen/Full/Close"}});
        Json d = run("GT", events, 38);
        ASSERT_FALSE(d.is_discarded());
        EXPECT_EQ(d["prefs"].value("finishedrun", 0), 1) << "the race was won";
        EXPECT_EQ(active(d, "AdScreen/Full"), !close) << "the interstitial covers the screen";
        EXPECT_EQ(d["objects"]["StoryMode"]["state"]["CurrentLevel"], close ? 1 : 0) << d["log"].dump();
    }
}

TEST_F(AdsFlowTest, GetCoinsPaysOnlyForAVideoWatchedToTheEnd) {
    struct Case {
        double closeAt;  // the video starts at 4.5 s
        int coin;
    };
    for (Case c : {Case{9.5, 0}, Case{19.7, 1000}}) {
        SCOPED_TRACE(::testing::Message() << "closed at " << c.closeAt << " s");
        Json events = Json::array({{{"t", 3.8}, {"click", "CanvasGarage/LRCar/BtnRight"}},
                                   {{"t", 4.0}, {"click", "CanvasGarage/BtnBuyCar"}},
                                   {{"t", 4.5}, {"click", "CanvasGarage/PopUpGetCoin/BtGetCoin"}},
                                   {{"t", c.closeAt}, {"click", "AdScreen/Full/Close"}}});
        Json d = run("Garage", events, c.closeAt + 1, {"--pref", "int:Coin=0"});
        ASSERT_FALSE(d.is_discarded());
        EXPECT_EQ(d["prefs"].value("Coin", -1), c.coin);
        EXPECT_FALSE(active(d, "AdScreen/Full"));
        EXPECT_EQ(active(d, "CanvasGarage/PopUpGetCoin"), c.coin == 0) << "the pop-up closes once paid";
    }
}

// Free mode asks for the daily bonus 1 s in; one gift a UTC day, on the same installation.
TEST_F(AdsFlowTest, FreeModeDailyBonusGivesOneGiftAUtcDay) {
    struct Launch {
        const char* utc;
        bool shown;
        int coins;  // after the launch
        int ladder;
    };
    const Launch launches[] = {{"2027-01-04T09:00:00Z", true, 1000, 2},
                               {"2027-01-04T20:00:00Z", false, 1000, 2},
                               {"2027-01-05T08:00:00Z", true, 3000, 3},
                               {"2027-01-03T08:00:00Z", false, 3000, 3}};  // the clock set back
    for (const Launch& l : launches) {
        SCOPED_TRACE(l.utc);
        Json events = Json::array();
        if (l.shown) events.push_back({{"t", 1.5}, {"click", "DailyBonus/Panel/Box/Day" + std::to_string(l.ladder - 1)}});
        Json before = run("FreeMode", Json::array(), 1.3, {"--utc", l.utc}, "install");
        EXPECT_EQ(active(before, "DailyBonus/Panel"), l.shown);
        Json d = run("FreeMode", events, 1.8, {"--utc", l.utc}, "install");
        EXPECT_FALSE(active(d, "DailyBonus/Panel"));
        EXPECT_EQ(d["prefs"].value("coins", -1), l.coins);
        EXPECT_EQ(d["prefs"].value("dailybonus", -1), l.ladder);
    }
}

}  // namespace
