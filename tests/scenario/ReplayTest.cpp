// A recorded run plays again to the last bit, and a recording made on other content or by
// another version is refused rather than played wrongly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Throttle, a boost and a little steering: a run with physics worth comparing.
constexpr const char* kDrive = R"({"events": [{"t": 0.5, "axis": "Vertical", "value": 1},
  {"t": 3, "key": "space", "down": true}, {"t": 5, "key": "space", "down": false},
  {"t": 6, "axis": "Horizontal", "value": 0.3}, {"t": 6.5, "axis": "Horizontal", "value": 0}]})";

struct ReplayTest : ::testing::Test {
    ReplayTest() {
        dir = fs::temp_directory_path() / ("stuntline-replay-test-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "drive.json") << kDrive;
    }
    ~ReplayTest() override { fs::remove_all(dir); }

    scenario::Result run(std::vector<std::string> args) {
        return scenario::runExe(STUNTLINE_EXE, args);
    }
    static std::vector<Json> lines(const fs::path& file) {
        std::vector<Json> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(Json::parse(line));
        return out;
    }
    // Everything a dump says of the world (not the log, which names the run's options).
    static Json world(const Json& dump) { return {dump["scene"], dump["time"], dump["config"], dump["objects"]}; }

    fs::path dir;
};

TEST_F(ReplayTest, ARecordedRacePlaysAgainToTheLastBit) {
    const std::string rec = (dir / "race.rec").string();
    auto recorded = run({"--headless", "--scene", "GT", "--data-dir", (dir / "a").string(), "--script",
                         (dir / "drive.json").string(), "--run-seconds", "9", "--record", rec,
                         "--dump-every", "1", (dir / "a.jsonl").string()});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    auto replayed = run({"--headless", "--replay", rec, "--dump-every", "1", (dir / "b.jsonl").string()});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;

    std::vector<Json> a = lines(dir / "a.jsonl"), b = lines(dir / "b.jsonl");
    ASSERT_EQ(a.size(), 9u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t s = 0; s < a.size(); ++s) {
        SCOPED_TRACE("second " + std::to_string(s + 1));
        // Positions compared as the JSON numbers the dump prints, which round-trip floats exactly.
        EXPECT_EQ(a[s]["objects"]["Player"]["position"], b[s]["objects"]["Player"]["position"]);
        EXPECT_EQ(world(a[s]), world(b[s]));
    }
    EXPECT_GT(std::abs(a.back()["objects"]["Player"]["position"][2].get<double>() -
                       a.front()["objects"]["Player"]["position"][2].get<double>()), 20)
        << "the car hardly moved: nothing was compared";

    // A replay can stop early, in the state the game was in at that time.
    auto part = run({"--headless", "--replay", rec, "--run-seconds", "4", "--dump", (dir / "part.json").string()});
    ASSERT_EQ(part.exitCode, 0) << part.output;
    std::ifstream partFile(dir / "part.json");
    EXPECT_EQ(world(Json::parse(partFile)), world(a[3]));

    // A minute of racing is a few kilobytes: the input changes, not the frames, take room.
    EXPECT_LT(fs::file_size(rec), 4096u);
}

TEST_F(ReplayTest, OtherContentOrVersionOrADamagedFileIsRefused) {
    const std::string rec = (dir / "race.rec").string();
    ASSERT_EQ(run({"--headless", "--scene", "GT", "--data-dir", (dir / "a").string(), "--script",
                   (dir / "drive.json").string(), "--run-seconds", "1", "--record", rec})
                  .exitCode,
              0);
    std::ifstream in(rec);
    const Json good = Json::parse(in);
    struct Case {
        const char* name;
        void (*change)(Json&);
        const char* message;
    };
    const Case cases[] = {
        {"content", [](Json& r) { r["info"]["contentHash"] = "0000000000000000"; }, "recorded on other content"},
        {"version", [](Json& r) { r["info"]["version"] = "0.0.1"; }, "recorded by version '0.0.1'"},
        {"format", [](Json& r) { r["format"] = 99; }, "recording format 99"},
        {"frames", [](Json& r) { r["frames"] = {{5, -1}}; }, "a frame time of -1"},
        {"events", [](Json& r) { r["events"] = {{{"t", 0.1}, {"key", "no such key"}, {"down", true}}}; },
         "unknown key name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json bad = good;
        c.change(bad);
        const fs::path file = dir / (std::string(c.name) + ".rec");
        std::ofstream(file) << bad.dump();
        auto r = run({"--headless", "--replay", file.string(), "--run-seconds", "1"});
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(file.filename().string()), std::string::npos) << "the error names the file";
    }
}

// Level 1 finished twice, the second time slower (a brake just after the start line): the
// second run races the first as a ghost, every split is red, and the best run stays the first.
TEST_F(ReplayTest, TheBestRunRacesAsAGhostAndEverySplitReadsAgainstIt) {
    const fs::path data = dir / "data";
    auto race = [&](const std::string& events, const std::string& dumps) {
        const fs::path script = dir / "race.json";
        std::ofstream(script) << "{\"events\": [" << events << "]}";
        // Level 1 chosen again each time, as the menu stores it: after a win the story scene
        // would otherwise open the next level.
        return run({"--headless", "--scene", "GT", "--data-dir", data.string(), "--script", script.string(),
                    "--pref", "int:WinLevelGT=0", "--pref", "int:CurrentLevelGT=0",
                    "--run-seconds", "30", "--dump-every", "0.1", (dir / dumps).string()});
    };
    const std::string hold = R"({"t": 2.5, "key": "up", "down": true})";
    auto first = race(hold, "first.jsonl");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto second = race(hold + R"(, {"t": 4.6, "key": "space", "down": true}, {"t": 5.0, "key": "space", "down": false})",
                       "second.jsonl");
    ASSERT_EQ(second.exitCode, 0) << second.output;

    auto load = [](const fs::path& f) {
        std::ifstream in(f);
        return Json::parse(in);
    };
    const Json best = load(data / "replays" / "GT-0-best.json");
    const Json last = load(data / "replays" / "GT-0-last.json");
    ASSERT_TRUE(best["race"]["finished"].get<bool>());
    ASSERT_TRUE(last["race"]["finished"].get<bool>());
    EXPECT_GT(last["race"]["time"].get<double>(), best["race"]["time"].get<double>()) << "the second run was slower";

    bool ghostInFirst = false, ghostInSecond = false;
    for (const Json& d : lines(dir / "first.jsonl"))
        for (const auto& [path, o] : d["objects"].items()) ghostInFirst |= o.value("state", Json::object()).value("ghost", false);
    std::set<std::string> splits;
    for (const Json& d : lines(dir / "second.jsonl"))
        for (const auto& [path, o] : d["objects"].items()) {
            ghostInSecond |= o.value("state", Json::object()).value("ghost", false);
            if (path.rfind("RaceUI/CanvasUI/CheckpointTime/Delta", 0) != 0 || !o.contains("text")) continue;
            const std::string text = o["text"];
            splits.insert(text);
            EXPECT_EQ(text.rfind("(+", 0), 0u) << "a split at or ahead of the ghost: " << text;
            EXPECT_GT(o["textColor"][0].get<double>(), 0.8) << "not red: " << text;
            EXPECT_LT(o["textColor"][1].get<double>(), 0.5) << "not red: " << text;
        }
    EXPECT_FALSE(ghostInFirst) << "no best run yet, so no ghost";
    EXPECT_TRUE(ghostInSecond);
    int reached = 0;
    for (const Json& c : best["race"]["checkpoints"]) reached += c.is_number() ? 1 : 0;
    EXPECT_EQ(int(splits.size()), reached) << "one red split at every checkpoint the ghost passed";

    // The ghost has the look of the car the best run was driven in, not of the car driven now.
    const fs::path script = dir / "car3.json";
    std::ofstream(script) << "{\"events\": [" << hold << "]}";
    auto other = run({"--headless", "--scene", "GT", "--data-dir", data.string(), "--script", script.string(), "--pref",
                      "int:WinLevelGT=0", "--pref", "int:CurrentLevelGT=0", "--pref", "int:car-id=3", "--run-seconds",
                      "6", "--dump", (dir / "car3.json.dump").string()});
    ASSERT_EQ(other.exitCode, 0) << other.output;
    const Json withCar3 = load(dir / "car3.json.dump");
    ASSERT_EQ(best["info"]["car"], 0);
    EXPECT_EQ(withCar3["objects"]["Levels/Level1/Race"]["state"]["ghost"], true);
    EXPECT_EQ(withCar3["objects"]["Levels/Level1/Race"]["state"]["ghostCar"], 0);

    // The stored best run is a recording like any other: it plays the winning run again.
    auto replayed = run({"--headless", "--replay", (data / "replays" / "GT-0-best.json").string(), "--dump",
                         (dir / "best.json").string()});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    const Json end = load(dir / "best.json");
    EXPECT_EQ(end["config"]["Step"], 9) << "the replay ends in the win, as the run did";
}

// The win panel's REPLAY: the run just won plays again in the game; pausing stops its clock, a
// press on the scrub bar and a step show exactly what a replay from the command line shows at
// that frame, and RETRY leads back to the same level, live.
TEST_F(ReplayTest, TheWinPanelReplaysTheRunScrubsStepsAndLeadsBackToTheLevel) {
    const fs::path data = dir / "data";
    // The scrub bar of an 800 x 480 screen spans x 16..784 at 81 px from the bottom.
    const std::string script = R"({"events": [{"t": 2.5, "key": "up", "down": true},
      {"t": 34, "click": "RaceUI/Canvas/LostUI/BtnReplay"},
      {"t": 34.2, "click": "ReplayViewer/PlayPause"},
      {"t": 35.2, "mouse": {"x": 400, "y": 81, "button": "left", "down": true}},
      {"t": 35.4, "mouse": {"x": 400, "y": 81, "button": "left", "down": false}},
      {"t": 35.7, "click": "ReplayViewer/Step"},
      {"t": 36.7, "click": "ReplayViewer/RETRY"},
      {"t": 37, "key": "up", "down": true}]})";
    std::ofstream(dir / "viewer.json") << script;
    auto r = run({"--headless", "--scene", "GT", "--data-dir", data.string(), "--script", (dir / "viewer.json").string(),
                  "--pref", "int:WinLevelGT=0", "--pref", "int:CurrentLevelGT=0", "--run-seconds", "43",
                  "--dump-every", "0.5", (dir / "viewer.jsonl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<Json> dumps = lines(dir / "viewer.jsonl");
    ASSERT_EQ(dumps.size(), 86u);
    auto at = [&](double t) { return dumps[size_t(std::lround(t * 2)) - 1]; };
    ASSERT_EQ(at(30.5)["config"]["Step"], 9) << "the race was won before the replay";
    const Json button = at(33.5)["objects"]["RaceUI/Canvas/LostUI/BtnReplay"];
    EXPECT_EQ(button["active"], true);
    EXPECT_EQ(button["alpha"], 1.0) << "REPLAY shows with the panel's other buttons";

    std::ifstream bestFile(data / "replays" / "GT-0-best.json");
    const Json best = Json::parse(bestFile);
    const double frameTime = best["frames"][0][1].get<double>();
    double duration = 0;
    for (const Json& f : best["frames"]) duration += f[0].get<double>() * f[1].get<double>();

    // Paused: the replay's clock stands still while the game's runs on.
    EXPECT_LT(at(34.5)["time"].get<double>(), 0.5) << "the replay starts from the race's start";
    EXPECT_EQ(at(34.5)["time"], at(35.0)["time"]);
    EXPECT_TRUE(world(at(34.5)) == world(at(35.0))) << "nothing moves while paused";
    // The press at the middle of the bar, then one step: half the run and one frame.
    const Json shown = at(36.0);
    const auto frames = std::llround(shown["time"].get<double>() / frameTime);
    EXPECT_EQ(frames, std::llround(duration / 2 / frameTime) + 1);
    EXPECT_TRUE(world(shown) == world(at(36.5))) << "still paused after the step";

    auto replayed = run({"--headless", "--replay", (data / "replays" / "GT-0-best.json").string(), "--run-seconds",
                         std::to_string(double(frames) * frameTime), "--dump", (dir / "cli.json").string()});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    std::ifstream cliFile(dir / "cli.json");
    const Json cli = Json::parse(cliFile);
    EXPECT_EQ(cli["time"], shown["time"]);
    EXPECT_EQ(cli["objects"]["Player"]["position"], shown["objects"]["Player"]["position"]);
    EXPECT_EQ(cli["config"], shown["config"]);
    // Everything of the replayed scene, to the bit. The objects kept across scene loads (the ad
    // screen, the click sound) are the live game's own, not part of the run.
    const std::set<std::string> kept = {"AdScreen", "ThirdParty"};
    size_t compared = 0;
    for (const auto& [path, o] : cli["objects"].items()) {
        if (kept.count(path.substr(0, path.find('/')))) continue;
        ++compared;
        EXPECT_TRUE(o == shown["objects"].value(path, Json())) << path << " differs";
    }
    EXPECT_GT(compared, 100u);

    // RETRY: the same level from its start, live. The game's clock stood still while the replay
    // was watched and goes on from there; the player's keys drive the car again.
    const Json back = at(38.0);
    EXPECT_GT(back["time"].get<double>(), at(30.5)["time"].get<double>());
    EXPECT_LT(back["time"].get<double>(), 37.0);
    EXPECT_NE(back["config"]["Step"], 9);
    EXPECT_NE(r.output.find("Replay left for GT"), std::string::npos) << r.output;
    EXPECT_NE(r.output.rfind("StoryModeManager: level 0"), r.output.find("StoryModeManager: level 0"))
        << "the level opened again is the one won, not the next";
    EXPECT_EQ(r.output.find("StoryModeManager: level 1"), std::string::npos);
    const double z0 = at(38.0)["objects"]["Player"]["position"][2].get<double>();
    const double z1 = at(43.0)["objects"]["Player"]["position"][2].get<double>();
    EXPECT_GT(std::abs(z1 - z0), 5) << "the player drives the car again";
}

// A run that ends without a win is watched from the pause panel, whose REPLAY keeps the run
// up to that pause as the level's last run. The pause and the press on REPLAY are not part of
// it (an earlier pause is); before the race starts there is no run and no REPLAY. Both exits
// lead on: RETRY to the level from its start, MENU to the garage.
TEST_F(ReplayTest, ThePausePanelReplaysTheRunSoFarAndLeadsOn) {
    struct Case {
        const char* exit;
        const char* scene;
    };
    for (const Case c : {Case{"RETRY", "GT"}, Case{"MENU", "Garage"}}) {
        SCOPED_TRACE(c.exit);
        const fs::path data = dir / c.exit;
        const std::string script = std::string(R"({"events": [
          {"t": 1.0, "key": "escape", "down": true}, {"t": 1.05, "key": "escape", "down": false},
          {"t": 1.3, "click": "RaceUI/Canvas/PauseUI/BtResume"},
          {"t": 2.5, "key": "up", "down": true},
          {"t": 8.0, "key": "escape", "down": true}, {"t": 8.05, "key": "escape", "down": false},
          {"t": 8.5, "click": "RaceUI/Canvas/PauseUI/BtReplay"},
          {"t": 20.2, "click": "ReplayViewer/)") + c.exit + R"("}]})";
        std::ofstream(dir / "pause.json") << script;
        auto r = run({"--headless", "--scene", "GT", "--data-dir", data.string(), "--script",
                      (dir / "pause.json").string(), "--pref", "int:CurrentLevelGT=0", "--run-seconds", "24",
                      "--dump-every", "0.5", (dir / "pause.jsonl").string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const std::vector<Json> dumps = lines(dir / "pause.jsonl");
        ASSERT_EQ(dumps.size(), 48u);
        auto at = [&](double t) { return dumps[size_t(std::lround(t * 2)) - 1]; };
        auto replayShown = [](const Json& d) { return d["objects"]["RaceUI/Canvas/PauseUI/BtReplay"]["active"]; };
        ASSERT_EQ(at(1.0)["config"]["Step"], 3) << "paused before the race";
        EXPECT_EQ(replayShown(at(1.0)), false) << "no run to watch before the race starts";
        ASSERT_EQ(at(8.0)["config"]["Step"], 3) << "paused in the race";
        EXPECT_EQ(replayShown(at(8.0)), true);

        std::ifstream lastFile(data / "replays" / "GT-0-last.json");
        ASSERT_TRUE(lastFile) << "REPLAY stored no last run";
        const Json last = Json::parse(lastFile);
        EXPECT_FALSE(last["race"]["finished"].get<bool>());
        double duration = 0;
        for (const Json& f : last["frames"]) duration += f[0].get<double>() * f[1].get<double>();
        if (std::string(c.scene) == "GT") {
            // The level played again is a new run, which replaces it as the last run.
            EXPECT_LT(duration, 24 - 20.2);
        } else {
            EXPECT_GT(duration, 7.9);
            EXPECT_LT(duration, 8.0) << "the run ends where the pause began";
            int escapes = 0;
            for (const Json& e : last["events"]) {
                EXPECT_FALSE(e.contains("click") && e["click"] == "RaceUI/Canvas/PauseUI/BtReplay");
                if (e.value("key", "") == "escape" && e["down"] == true) ++escapes;
            }
            EXPECT_EQ(escapes, 1) << "the pause before the race is part of the run, the last one is not";
        }

        // The viewing plays the run as it was driven, to the bit (the ad banner is the live
        // game's, kept across scene loads), and ends racing, not paused.
        for (double t = 0.5; t <= 7.5; t += 0.5) {
            const Json& live = at(t);
            const Json& shown = at(8.5 + t);
            ASSERT_EQ(shown["time"], live["time"]) << t;
            EXPECT_EQ(shown["config"], live["config"]) << t;
            for (const auto& [path, o] : live["objects"].items()) {
                if (path.rfind("AdScreen", 0) == 0) continue;
                EXPECT_TRUE(o == shown["objects"].value(path, Json())) << path;
            }
        }
        EXPECT_EQ(at(20.0)["config"]["Step"], 1) << "the run shown to its end has no pause in it";

        const Json& back = at(21.0);
        EXPECT_EQ(back["scene"], c.scene);
        EXPECT_NE(r.output.find(std::string("Replay left for ") + c.scene), std::string::npos) << r.output;
        EXPECT_GT(back["time"].get<double>(), at(8.0)["time"].get<double>()) << "the game's clock goes on";
        if (std::string(c.scene) == "GT") {
            EXPECT_NE(at(24.0)["config"]["Step"], 3) << "the level runs again";
        }
    }
}

// A free run down the ramp is kept like a story race: its win stores the level's last and best
// runs, from the parking lot on (the walk to the car and the get-in are part of the run), and
// the stored run replays into that win.
TEST_F(ReplayTest, AFreeRunIsKeptAsTheLevelsRunAndReplaysIntoItsWin) {
    const fs::path data = dir / "data";
    std::ofstream(dir / "free.json") << R"({"events": [{"t": 0.3, "click": "CanvasMenu/uiMenu/BtFreeMode"},
      {"t": 0.5, "click": "CanvasMenu/SelectLevelMega/Grid/BtLevel0"},
      {"t": 3.0, "key": "w", "down": true}, {"t": 3.2, "key": "w", "down": false},
      {"t": 3.5, "key": "e", "down": true}, {"t": 3.6, "key": "e", "down": false},
      {"t": 10.0, "key": "up", "down": true}]})";
    auto r = run({"--headless", "--scene", "Menu", "--data-dir", data.string(), "--pref", "int:car-id=2", "--pref",
                  "int:fullads_enable=0", "--script", (dir / "free.json").string(), "--run-seconds", "42"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream bestFile(data / "replays" / "FreeMode-0-best.json");
    ASSERT_TRUE(bestFile) << "no best run of the ramp level";
    const Json best = Json::parse(bestFile);
    EXPECT_TRUE(best["race"]["finished"].get<bool>());
    EXPECT_EQ(best["info"]["scene"], "FreeMode");
    EXPECT_EQ(best["info"]["car"], 2);
    EXPECT_TRUE(fs::exists(data / "replays" / "FreeMode-0-last.json"));

    auto replayed = run({"--headless", "--replay", (data / "replays" / "FreeMode-0-best.json").string(), "--dump",
                         (dir / "free-end.json").string()});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    std::ifstream endFile(dir / "free-end.json");
    EXPECT_EQ(Json::parse(endFile)["config"]["Step"], 9) << "the replay ends in the win, as the run did";
}

}  // namespace
