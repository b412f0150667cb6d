// The runner's options for tests, through the real executable: dumps every S seconds, a fixed
// wall clock, the seed, per-frame figures, and the same game tables from any starting scene.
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

// Each test starts the game as a separate process, has it write dumps, figures or a screenshot
// into a temporary directory owned by the fixture, and reads those files back once the process has
// ended. The fixture's run() gives every launch its own data directory, so nothing stored by one
// launch reaches the next, and the exit code is checked before a result file is opened. The
// expected line and frame counts rest on a headless run advancing 50 frames per second of run
// time.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A missing file gives an empty vector, which the size assertions in the tests catch. A blank line
// is not skipped: Json::parse throws on it.
std::vector<Json> jsonLines(const fs::path& p) {
    std::vector<Json> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
}

struct RunOptionsTest : ::testing::Test {
    RunOptionsTest() {
        // Process id plus test name keeps tests running in parallel processes out of each other's
        // directories.
        root = fs::temp_directory_path() /
               ("stuntline-options-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left, so a stale file cannot
        // pass for this run's result.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~RunOptionsTest() override { fs::remove_all(root); }

    // A headless run on a fresh data directory; returns the exit code.
    int run(double seconds, std::vector<std::string> extra, std::string* output = nullptr) {
        // The counter yields data0, data1 and so on within one test. std::to_string writes six
        // decimals, so 1.5 is passed as 1.500000.
        std::vector<std::string> args = {"--headless", "--data-dir", (root / ("data" + std::to_string(runs++))).string(),
                                         "--run-seconds", std::to_string(seconds)};
        args.insert(args.end(), extra.begin(), extra.end());
        scenario::Result r = scenario::runExe(STUNTLINE_EXE, args);
        if (output) *output = r.output;
        return r.exitCode;
    }
    std::string file(const std::string& name) const { return (root / name).string(); }

    fs::path root;
    // Starts at 0 in every test, because GoogleTest builds a new fixture object for each one.
    int runs = 0;
};

TEST_F(RunOptionsTest, SameSeedGivesByteIdenticalDumps) {
    // The two launches differ only in data directory and output file, so neither path may show up
    // in a dump.
    for (const char* name : {"a.jsonl", "b.jsonl"})
        ASSERT_EQ(run(1.5, {"--scene", "GT", "--seed", "9", "--dump-every", "0.5", file(name)}), 0);
    const std::string a = readFile(file("a.jsonl")), b = readFile(file("b.jsonl"));
    // readFile returns an empty string for a missing file, and two missing files would compare
    // equal.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);

    // One line per half second of run time; the end of the run on a mark is written once.
    std::vector<Json> lines = jsonLines(file("a.jsonl"));
    // 1.5 s with a mark every 0.5 s gives marks at 0.5, 1.0 and 1.5; a separate end-of-run dump
    // would make a fourth line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["frames"], 25);
    EXPECT_EQ(lines[2]["frames"], 75);
    EXPECT_EQ(lines[0]["seed"], 9);
    EXPECT_TRUE(lines[0]["objects"].contains("Player")) << "each line is a whole dump";
    EXPECT_FALSE(lines[0].contains("utc")) << "no date unless the clock is fixed";
}

TEST_F(RunOptionsTest, DumpEveryEndsWithTheLastFrame) {
    ASSERT_EQ(run(0.7, {"--scene", "GT", "--dump-every", "0.5", file("d.jsonl")}), 0);
    std::vector<Json> lines = jsonLines(file("d.jsonl"));
    // The only mark inside 0.7 s is at 0.5 s (frame 25); the second line is the end of the run,
    // 0.7 * 50 = frame 35.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["frames"], 25);
    EXPECT_EQ(lines[1]["frames"], 35);
}

TEST_F(RunOptionsTest, FixedClockReportsTheDateItWasGivenAndAdvances) {
    // 2027-01-04T00:00:00Z is 1799020800 s after 1970, in either spelling.
    for (const char* utc : {"2027-01-04", "1799020800"}) {
        SCOPED_TRACE(utc);
        // Both spellings write to the same file, so the count of two lines below also requires the
        // second run to replace the file, not append to it.
        ASSERT_EQ(run(1, {"--scene", "GT", "--utc", utc, "--dump-every", "0.5", file("u.jsonl")}), 0);
        std::vector<Json> lines = jsonLines(file("u.jsonl"));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NEAR(lines[0]["utc"].get<double>(), 1799020800.5, 1e-3);
        // The date is cut to whole seconds: 1799020800.5 still reads 00:00:00, while the fraction
        // stays visible in "utc".
        EXPECT_EQ(lines[0]["date"], "2027-01-04T00:00:00Z");
        EXPECT_NEAR(lines[1]["utc"].get<double>(), 1799020801.0, 1e-3);
        EXPECT_EQ(lines[1]["date"], "2027-01-04T00:00:01Z");
    }
}

TEST_F(RunOptionsTest, BadValuesAreUsageErrorsNamingTheOption) {
    // Each entry is the option followed by its values. Well-formed but impossible dates (month 13,
    // 30 February, hour 25) stand beside plain nonsense, and the empty file names reach the
    // program as real empty arguments because runExe quotes each one.
    const std::vector<std::vector<std::string>> cases = {
        {"--utc", "2027-13-01"}, {"--utc", "2027-02-30"}, {"--utc", "yesterday"},
        {"--utc", "-5"},         {"--utc", "2027-01-04T25:00"}, {"--seed", "1.5"},
        {"--seed", "-1"},        {"--dump-every", "0", "x.jsonl"}, {"--dump-every", "0.5", ""},
        {"--stats", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " " + c[1]);
        std::string output;
        EXPECT_EQ(run(0.1, c, &output), 2);
        EXPECT_NE(output.find(c[0]), std::string::npos) << output;
    }
}

TEST_F(RunOptionsTest, StatsGiveOneLineOfFiguresPerFrame) {
    ASSERT_EQ(run(0.2, {"--scene", "GT", "--stats", file("s.jsonl")}), 0);
    std::vector<Json> lines = jsonLines(file("s.jsonl"));
    // 0.2 s * 50 frames per second = 10 frames, numbered from 1 in the file.
    ASSERT_EQ(lines.size(), 10u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["frame"], int(i) + 1);
        // Timings depend on the machine, so only their presence and sign can be checked;
        // get<double>() throws if a key is missing.
        for (const char* key : {"frame_ms", "physics_ms", "behaviours_ms", "render_ms"})
            EXPECT_GE(lines[i][key].get<double>(), 0) << key;
        EXPECT_EQ(lines[i]["draw_calls"], 0) << "headless draws nothing";
        EXPECT_EQ(lines[i]["triangles"], 0);
    }
}

TEST_F(RunOptionsTest, GtStartedDirectlyHasTheTablesOfOneReachedFromTheMenu) {
    ASSERT_EQ(run(1, {"--scene", "GT", "--dump", file("direct.json")}), 0);
    // Splash (3 s) -> Menu -> STORY -> PLAY -> GT.
    std::ofstream(file("menu.json")) << R"({"events": [
        {"t": 4, "click": "CanvasMenu/uiMenu/BtStory"},
        {"t": 5, "click": "CanvasMenu/SelectLevelGT/BtPlay"}]})";
    // Interstitials off: the menu's STORY button would otherwise show one the script never closes.
    ASSERT_EQ(run(8, {"--scene", "Splash", "--script", file("menu.json"), "--dump", file("menu.dump"),
                      "--pref", "int:fullads_enable=0"}), 0);

    Json direct = Json::parse(readFile(file("direct.json")));
    Json viaMenu = Json::parse(readFile(file("menu.dump")));
    ASSERT_EQ(viaMenu["scene"], "GT") << "the menu led to the race";
    // If the state were missing, operator[] would yield null and get<int>() below would throw, so
    // two absent tables cannot pass as equal.
    Json tables = direct["objects"]["GameManager"]["state"];
    EXPECT_EQ(tables["maxLevelGT"].get<int>(), 10);  // the ten story levels of "GT"
    EXPECT_EQ(tables["maxCharacter"].get<int>(), 4);
    EXPECT_EQ(tables, viaMenu["objects"]["GameManager"]["state"]);
}

TEST_F(RunOptionsTest, F9SavesAScreenshotInASceneStartedDirectly) {
    // The screenshot key comes with the game manager, which every game scene's start-up makes.
    std::ofstream(file("f9.json")) << R"({"events": [{"t": 0.3, "key": "f9", "down": true},
                                                   {"t": 0.4, "key": "f9", "down": false}]})";
    const std::string data = file("f9data");
    // Calls runExe directly because run() always adds --headless, while this test needs frames to
    // be drawn. The SDL settings in the prefix let it do so without a display or a sound device.
    scenario::Result r = scenario::runExe(
        STUNTLINE_EXE, {"--offscreen", "--scene", "GT", "--data-dir", data, "--run-seconds", "0.6",
                        "--script", file("f9.json")},
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const fs::path shot = fs::path(data) / "screenshot1.png";
    ASSERT_TRUE(fs::exists(shot)) << r.output;
    // A size floor rules out an empty or cut-off file without tying the test to exact pixels.
    EXPECT_GT(fs::file_size(shot), 1000u);
}

}  // namespace
