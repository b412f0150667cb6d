// Story level 1 played through the real executable, headless, with a dump every fraction of a
// second: a drive to the finish wins once and stores the progress; a fall into the lake loses
// and respawns behind the loading panel; a pause freezes the clock; Restart in the pause,
// tapped once or twice, respawns once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const char* const kRace = "Levels/Level1/Race";
const char* const kHoldThrottle = R"({"t": 2.5, "key": "up", "down": true})";

struct RaceFlowTest : ::testing::Test {
    RaceFlowTest() {
        root = fs::temp_directory_path() /
               ("stuntline-race-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~RaceFlowTest() override { fs::remove_all(root); }

    /// Runs "GT" for `seconds` with these script events and returns every dump line.
    std::vector<Json> play(const std::string& events, double seconds, double every = 0.25) {
        fs::path script = root / "script.json";
        std::ofstream(script) << "{\"events\": [" << events << "]}";
        fs::path dumps = root / "dumps.jsonl";
        auto r = scenario::runExe(STUNTLINE_EXE, {"--headless", "--scene", "GT", "--data-dir", (root / "data").string(),
                                                  "--seed", "7", "--run-seconds", std::to_string(seconds),
                                                  "--script", script.string(), "--dump-every", std::to_string(every),
                                                  dumps.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::vector<Json> lines;
        std::ifstream in(dumps);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(Json::parse(line));
        EXPECT_FALSE(lines.empty()) << r.output;
        return lines;
    }

    static int step(const Json& d) { return d["config"]["Step"].get<int>(); }
    static double t(const Json& d) { return d["time"].get<double>(); }
    static double clock(const Json& d) { return d["objects"][kRace]["state"]["currentTime"].get<double>(); }
    static bool active(const Json& d, const std::string& path) {
        return d["objects"].contains(path) && d["objects"][path]["active"].get<bool>();
    }
    /// Times at which the step became `code`.
    static std::vector<double> entries(const std::vector<Json>& lines, int code) {
        std::vector<double> at;
        for (size_t i = 0; i < lines.size(); ++i)
            if (step(lines[i]) == code && (i == 0 || step(lines[i - 1]) != code)) at.push_back(t(lines[i]));
        return at;
    }

    fs::path root;
};

TEST_F(RaceFlowTest, DrivingToTheFinishWinsOnceAndStoresTheProgress) {
    auto lines = play(kHoldThrottle, 36, 0.5);
    const Json& end = lines.back();
    EXPECT_EQ(entries(lines, 9).size(), 1u) << "one win";
    EXPECT_EQ(step(end), 9);
    EXPECT_EQ(end["config"]["MissionStep"], 2);
    const Json& prefs = end["prefs"];
    EXPECT_EQ(prefs.value("StarGT", 0), 3);
    EXPECT_EQ(prefs.value("finishedrun", 0), 1);
    EXPECT_EQ(prefs.value("WinLevelGT", 0), 1);
    EXPECT_EQ(prefs.value("UnlockLevelGT", 0), 1);
    EXPECT_EQ(prefs.value("bestcp", 0), 4) << "every checkpoint on the way";
    EXPECT_TRUE(active(end, "RaceUI/Canvas/LostUI")) << "the end panel";
    EXPECT_FALSE(active(end, "RaceUI/CanvasUI")) << "the HUD is down";
    // The clock ran from the start line on, and stopped at the finish.
    double won = entries(lines, 9).front();
    for (const Json& d : lines)
        if (t(d) > won + 0.5) {
            EXPECT_DOUBLE_EQ(clock(d), clock(end));
        }
    EXPECT_GT(clock(end), 5);
}

TEST_F(RaceFlowTest, AFallIntoTheLakeLosesAndRespawnsBehindTheLoadingPanel) {
    // Let go of the gas early: the car reaches the first jump too slow and drops into the lake.
    auto lines = play(std::string(kHoldThrottle) + R"(, {"t": 6, "key": "up", "down": false})", 30);
    auto lost = entries(lines, 6), loading = entries(lines, 8), intro = entries(lines, 7), ready = entries(lines, 5);
    ASSERT_EQ(lost.size(), 1u);
    ASSERT_EQ(loading.size(), 1u);
    EXPECT_NEAR(loading[0] - lost[0], 3 + 1.5, 0.3);
    // The loading panel covers the respawn; the car is back at the start (no gate reached).
    for (const Json& d : lines) {
        if (t(d) < loading[0] + 0.1 || t(d) > loading[0] + 3.9) continue;
        EXPECT_TRUE(active(d, "RaceUI/Canvas/LoadingMission")) << "at " << t(d);
        const Json& car = d["objects"]["Player"]["position"];
        EXPECT_NEAR(car[2].get<double>(), -985, 1) << "at " << t(d);
        EXPECT_NEAR(car[1].get<double>(), 41, 1.5) << "at " << t(d);
    }
    ASSERT_EQ(intro.size(), 2u) << "the scene's intro and the respawn's";
    EXPECT_NEAR(intro[1] - loading[0], 4, 0.3);
    ASSERT_GE(ready.size(), 2u);
    EXPECT_NEAR(ready.back() - intro[1], 2, 0.3);
    EXPECT_FALSE(active(lines.back(), "RaceUI/Canvas/LoadingMission"));
    EXPECT_EQ(lines.back()["objects"][kRace]["state"]["RS"], 0) << "a restart from the start counts no respawn";
}

TEST_F(RaceFlowTest, APauseFreezesTheClockUntilResumed) {
    auto lines = play(std::string(kHoldThrottle) + R"(,
        {"t": 6, "key": "escape", "down": true}, {"t": 6.05, "key": "escape", "down": false},
        {"t": 8, "key": "escape", "down": true}, {"t": 8.05, "key": "escape", "down": false})",
                      10, 0.25);
    double paused = 0;
    int seen = 0;
    for (const Json& d : lines) {
        if (t(d) < 6.2 || t(d) > 7.9) continue;
        EXPECT_EQ(step(d), 3) << "at " << t(d);
        EXPECT_TRUE(active(d, "RaceUI/Canvas/PauseUI")) << "at " << t(d);
        if (seen++ == 0) paused = clock(d);
        EXPECT_DOUBLE_EQ(clock(d), paused) << "the clock ran under the pause at " << t(d);
    }
    ASSERT_GT(seen, 4);
    const Json& end = lines.back();
    EXPECT_EQ(step(end), 1);
    EXPECT_FALSE(active(end, "RaceUI/Canvas/PauseUI"));
    // Running again: the clock moves with the frames (pick-ups aside, which jump it).
    const Json& before = lines[lines.size() - 2];
    EXPECT_NEAR(clock(end) - clock(before), 0.25, 0.03);
}

TEST_F(RaceFlowTest, RestartFromThePauseRespawnsOnceWhetherTappedOnceOrTwice) {
    for (int taps = 1; taps <= 2; ++taps) {
        SCOPED_TRACE(taps);
        std::string events = std::string(kHoldThrottle) + R"(,
            {"t": 6, "key": "escape", "down": true}, {"t": 6.05, "key": "escape", "down": false},
            {"t": 6.4, "key": "up", "down": false}, {"t": 6.5, "click": "RaceUI/Canvas/PauseUI/BtRestart"})";
        if (taps == 2) events += R"(, {"t": 6.6, "click": "RaceUI/Canvas/PauseUI/BtRestart"})";
        auto lines = play(events, 20);
        auto lost = entries(lines, 6), loading = entries(lines, 8);
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_NEAR(lost[0], 6.5, 0.3);
        ASSERT_EQ(loading.size(), 1u) << "one respawn";
        EXPECT_NEAR(loading[0] - lost[0], 3, 0.3) << "no 1.5 s wait after a restart";
        for (const Json& d : lines)
            if (t(d) > lost[0]) {
                EXPECT_FALSE(active(d, "RaceUI/Canvas/PauseUI")) << "at " << t(d);
            }
        EXPECT_EQ(step(lines.back()), 5);
    }
}

TEST_F(RaceFlowTest, AThrownOutDriverRespawnsAtTheCheckpointReachedWithThePenalty) {
    // Past checkpoint 2, K throws the driver out as a ragdoll: the loss respawns there.
    auto lines = play(std::string(kHoldThrottle) + R"(, {"t": 15, "key": "k", "down": true},
        {"t": 15.05, "key": "k", "down": false}, {"t": 15.1, "key": "up", "down": false})",
                      27);
    auto lost = entries(lines, 6), loading = entries(lines, 8), intro = entries(lines, 7);
    ASSERT_EQ(lost.size(), 1u);
    ASSERT_EQ(loading.size(), 1u);
    EXPECT_NEAR(loading[0] - lost[0], 4.5, 0.3);
    double clockAtLoss = 0;
    for (const Json& d : lines)
        if (t(d) <= lost[0]) clockAtLoss = clock(d);
    const Json& end = lines.back();
    const Json& race = end["objects"][kRace]["state"];
    EXPECT_EQ(race["CurrentCheck"], "CP2");
    EXPECT_EQ(race["RS"], 1);
    EXPECT_NEAR(clock(end), clockAtLoss + 3, 0.05) << "the respawn's penalty, the clock held since";
    EXPECT_EQ(end["objects"]["RaceUI/CanvasUI/TextPenality"]["text"], "RESPAWN\n+3sec");
    EXPECT_EQ(end["objects"]["RaceUI/CanvasUI/ItemCP/InOneGo"]["text"], "<color=orange><size=20>RS: 1</size></color>");
    EXPECT_NEAR(end["objects"]["Player"]["position"][2].get<double>(), -776, 1.5) << "at checkpoint 2's spawn";
    ASSERT_EQ(intro.size(), 2u);
    EXPECT_EQ(end["config"]["PlayerControl"], 0) << "the new driver is back in the car";
}

// The advert banner along the bottom takes no touches but hides what is under it: the speed
// read-out, the loading hint and every button of the win panel sit above its top edge.
TEST_F(RaceFlowTest, NothingToReadOrTapSitsUnderTheAdvertBanner) {
    auto check = [](const Json& d, const std::vector<const char*>& widgets) {
        SCOPED_TRACE("at " + std::to_string(t(d)));
        ASSERT_TRUE(active(d, "AdScreen/Banner")) << "the banner is up";
        const Json& banner = d["objects"]["AdScreen/Banner"]["rect"];
        const double top = banner[1].get<double>() + banner[3].get<double>();
        for (const char* w : widgets) {
            ASSERT_TRUE(active(d, w)) << w;
            EXPECT_GE(d["objects"][w]["rect"][1].get<double>(), top) << w;
        }
    };
    // A fall into the lake: the respawn's loading panel (the run wins nothing, so the next run
    // is level 1 again).
    auto lake = play(std::string(kHoldThrottle) + R"(, {"t": 6, "key": "up", "down": false})", 30, 0.5);
    const Json* loading = nullptr;
    for (const Json& d : lake)
        if (active(d, "RaceUI/Canvas/LoadingMission/Hint")) loading = &d;
    ASSERT_NE(loading, nullptr) << "the loading panel showed";
    check(*loading, {"RaceUI/Canvas/LoadingMission/Loading", "RaceUI/Canvas/LoadingMission/Hint"});

    // A drive to the finish: the speed read-out on the way, the win panel's buttons at the end.
    auto win = play(kHoldThrottle, 36, 0.5);
    for (const Json& d : win)
        if (std::abs(t(d) - 15) < 0.01) check(d, {"RaceUI/CanvasUI/Speed", "RaceUI/CanvasUI/Speed/SpeedText"});
    check(win.back(), {"RaceUI/Canvas/LostUI/BtnNext", "RaceUI/Canvas/LostUI/BtnReStart",
                       "RaceUI/Canvas/LostUI/BtnHome", "RaceUI/Canvas/LostUI/BtnReplay"});
}

// Mid-race every read-out of the HUD and the level's coin label has a place of its own.
TEST_F(RaceFlowTest, TheHudReadOutsAndTheCoinLabelDoNotOverlap) {
    auto lines = play(kHoldThrottle, 15, 0.5);
    const Json& d = lines.back();
    const char* const widgets[] = {"CanvasStory/Coins",          "RaceUI/CanvasUI/ItemCP",
                                   "RaceUI/CanvasUI/ItemCP/InOneGo", "RaceUI/CanvasUI/ItemTime",
                                   "RaceUI/CanvasUI/ItemNitro",  "RaceUI/CanvasUI/BtPause",
                                   "RaceUI/CanvasUI/TimePlay",   "RaceUI/CanvasUI/Speed"};
    for (const char* w : widgets) ASSERT_TRUE(active(d, w)) << w;
    for (size_t i = 0; i < std::size(widgets); ++i)
        for (size_t j = i + 1; j < std::size(widgets); ++j) {
            // A child's rect lies inside its parent's by design.
            if (std::string(widgets[j]).rfind(std::string(widgets[i]) + "/", 0) == 0) continue;
            const Json& a = d["objects"][widgets[i]]["rect"];
            const Json& b = d["objects"][widgets[j]]["rect"];
            const bool apart = a[0].get<double>() + a[2].get<double>() <= b[0].get<double>() ||
                               b[0].get<double>() + b[2].get<double>() <= a[0].get<double>() ||
                               a[1].get<double>() + a[3].get<double>() <= b[1].get<double>() ||
                               b[1].get<double>() + b[3].get<double>() <= a[1].get<double>();
            EXPECT_TRUE(apart) << widgets[i] << " and " << widgets[j];
        }
}

}  // namespace
