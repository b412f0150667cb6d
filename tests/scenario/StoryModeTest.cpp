// The story ladder through the real executable and content: the menu's story grid opens a
// level in "GT" with only that level active, the intro pieces fly in a second apart before
// play starts, a start after a win opens the next level, and Next after a win reloads the
// scene at the next level.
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

constexpr int kLevels = 10;
// No interstitial in these runs: the house network would cover the screen at the placements.
const char* const kNoAds = "int:fullads_enable=0";

struct StoryModeTest : ::testing::Test {
    StoryModeTest() {
        root = fs::temp_directory_path() /
               ("stuntline-story-" + std::to_string(getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~StoryModeTest() override { fs::remove_all(root); }

    /// Runs the game for `seconds` with `events`; returns every dump line of `--dump-every
    /// every` (or just the end-of-run dump when `every` is 0).
    std::vector<Json> run(double seconds, const Json& events, std::vector<std::string> extra, double every = 0) {
        fs::path script = root / ("script" + std::to_string(runs) + ".json");
        fs::path dump = root / ("dump" + std::to_string(runs) + ".json");
        std::ofstream(script) << Json{{"events", events}}.dump();
        std::vector<std::string> args = {"--headless", "--data-dir", (root / "data").string(), "--pref", kNoAds,
                                         "--script", script.string(), "--run-seconds", std::to_string(seconds)};
        if (every > 0)
            args.insert(args.end(), {"--dump-every", std::to_string(every), dump.string()});
        else
            args.insert(args.end(), {"--dump", dump.string()});
        args.insert(args.end(), extra.begin(), extra.end());
        ++runs;
        scenario::Result r = scenario::runExe(STUNTLINE_EXE, args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::vector<Json> out;
        std::ifstream in(dump);
        if (every > 0) {
            for (std::string line; std::getline(in, line);)
                if (!line.empty()) out.push_back(Json::parse(line));
        } else if (in) {
            std::stringstream whole;
            whole << in.rdbuf();
            out.push_back(Json::parse(whole.str()));
        }
        if (out.empty()) out.push_back(Json::object());
        return out;
    }

    /// Indices of the story levels whose race is active in a dump.
    static std::vector<int> activeLevels(const Json& d) {
        std::vector<int> out;
        for (int i = 0; i < kLevels; ++i) {
            std::string race = "Levels/Level" + std::to_string(i + 1) + "/Race";
            if (d["objects"].contains(race) && d["objects"][race]["active"].get<bool>()) out.push_back(i);
        }
        return out;
    }
    static bool active(const Json& d, const std::string& path) {
        return d["objects"].contains(path) && d["objects"][path]["active"].get<bool>();
    }

    fs::path root;
    int runs = 0;
};

TEST_F(StoryModeTest, MenuStoryGridOpensTheChosenLevelAndItsIntroLeadsIntoPlay) {
    // From the splash: the menu at 3 s, the story grid, level 2 (unlocked), then "GT".
    const Json events = Json::array({{{"t", 3.4}, {"click", "CanvasMenu/uiMenu/BtStory"}},
                                     {{"t", 3.6}, {"click", "CanvasMenu/SelectLevelGT/Grid/BtLevel3"}},
                                     {{"t", 3.8}, {"click", "CanvasMenu/SelectLevelGT/Grid/BtLevel2"}}});
    std::vector<Json> dumps = run(10.5, events, {"--pref", "int:UnlockLevelGT=2"}, 0.1);
    ASSERT_GT(dumps.size(), 60u);

    double loadedAt = -1;
    const char* pieces[4][2] = {{"CanvasStory/Number_3a", "CanvasStory/Number_3b"},
                                {"CanvasStory/Number_2a", "CanvasStory/Number_2b"},
                                {"CanvasStory/Number_1a", "CanvasStory/Number_1b"},
                                {"CanvasStory/Go_1", "CanvasStory/Go_2"}};
    double arrived[4] = {-1, -1, -1, -1};
    double shownAt = -1, playAt = -1;
    for (const Json& d : dumps) {
        double t = d["time"];
        if (d["scene"] != "GT") {
            EXPECT_FALSE(d["prefs"].contains("CurrentLevelGT") && t < 3.8) << "the locked level stored nothing";
            continue;
        }
        if (loadedAt < 0) {
            loadedAt = t;
            EXPECT_EQ(d["prefs"]["CurrentLevelGT"], 2);
            EXPECT_EQ(d["prefs"]["WinLevelGT"], 0);
            EXPECT_EQ(activeLevels(d), std::vector<int>{2}) << "only the chosen level";
        }
        if (shownAt < 0 && active(d, pieces[0][0])) shownAt = t - loadedAt;
        for (int k = 0; k < 4; ++k)
            if (arrived[k] < 0 && shownAt >= 0 && !active(d, pieces[k][0]) && !active(d, pieces[k][1]))
                arrived[k] = t - loadedAt;
        if (playAt < 0 && active(d, "CanvasStory/Coins")) playAt = t - loadedAt;
    }
    ASSERT_GT(loadedAt, 3.7);
    EXPECT_NEAR(shownAt, 0.8, 0.15) << "the intro starts 0.8 s into the scene";
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(arrived[k], 2.8 + k, 0.15) << "pair " << k;
    EXPECT_NEAR(playAt, 5.8, 0.15) << "play starts when the last pair arrives";
    const Json& last = dumps.back();
    EXPECT_EQ(last["scene"], "GT");
    EXPECT_EQ(last["objects"]["StoryMode"]["state"]["CurrentLevel"], 2);
}

TEST_F(StoryModeTest, AStartAfterAWinOpensTheUnlockedLevelAndClearsTheWin) {
    Json d = run(1, Json::array(), {"--scene", "GT", "--pref", "int:WinLevelGT=1", "--pref", "int:UnlockLevelGT=3",
                                    "--pref", "int:CurrentLevelGT=2"})[0];
    EXPECT_EQ(activeLevels(d), std::vector<int>{3});
    EXPECT_EQ(d["prefs"]["WinLevelGT"], 0);
    EXPECT_EQ(d["prefs"]["CurrentLevelGT"], 3);

    // After the last level: the unlock value is the level count, and the last level opens.
    d = run(1, Json::array(), {"--scene", "GT", "--pref", "int:WinLevelGT=1", "--pref",
                               "int:UnlockLevelGT=" + std::to_string(kLevels)})[0];
    EXPECT_EQ(activeLevels(d), std::vector<int>{kLevels - 1});
}

TEST_F(StoryModeTest, NextAfterAWinReloadsTheSceneAtTheNextLevel) {
    // Full throttle wins level 0 at about 28 s; the win panel offers Next about 3 s later.
    const Json events = Json::array({{{"t", 6.0}, {"axis", "Vertical"}, {"value", 1}},
                                     {{"t", 6.0}, {"key", "up"}, {"down", true}},
                                     {{"t", 34.0}, {"key", "up"}, {"down", false}},
                                     {{"t", 34.0}, {"click", "RaceUI/Canvas/LostUI/BtnNext"}}});
    Json d = run(35, events, {"--scene", "GT"})[0];
    EXPECT_EQ(d["scene"], "GT");
    EXPECT_EQ(activeLevels(d), std::vector<int>{1}) << d["log"].dump();
    EXPECT_EQ(d["prefs"]["WinLevelGT"], 0);
    EXPECT_EQ(d["prefs"]["UnlockLevelGT"], 1);
    EXPECT_EQ(d["prefs"]["CurrentLevelGT"], 1);
    EXPECT_EQ(d["prefs"]["finishedrun"], 1);
}

// The same button on free mode's win panel stays in free mode: the scene reloads at the next ramp
// level, not at a story level.
TEST_F(StoryModeTest, FreeModeNextAfterAWinReloadsFreeModeAtTheNextRampLevel) {
    // The bot wins ramp level 0 (a respawn on the way) and the panel offers Next at about 39 s.
    const Json events = Json::array({{{"t", 1.0}, {"click", "CanvasFree/GetInCar/BtGetIn"}},
                                     {{"t", 42.0}, {"click", "RaceUI/Canvas/LostUI/BtnNext"}}});
    Json d = run(43, events, {"--scene", "FreeMode", "--bot", "--pref", "int:lastdailybonus=99999999"})[0];
    EXPECT_EQ(d["scene"], "FreeMode") << d["log"].dump();
    for (int level = 1; level <= 3; ++level) {
        const std::string race = "Levels/Level" + std::to_string(level) + "/Race";
        EXPECT_EQ(active(d, race), level == 2) << race;
    }
    EXPECT_EQ(d["prefs"]["WinLevelMega"], 0);
    EXPECT_EQ(d["prefs"]["UnlockLevelMegramp"], 1);
    EXPECT_EQ(d["prefs"]["CurrentLevelMegaramp"], 1);
}

}  // namespace
