// The stuntline executable driven through its command line: exit codes, scripted runs and the
// dump, as outside tools use them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;

using scenario::Result;

// Each test launches a built program with a list of arguments and judges it by what an outside
// caller can see: the exit code, the combined stdout and stderr, and the JSON dump it leaves
// behind. The executable is a parameter because the content validator is run the same way as the
// game. Files go into a per-test directory that the fixture creates and removes, and whether
// launches share a data directory inside it is part of what a test checks.
Result run(const std::string& exe, const std::vector<std::string>& args) { return scenario::runExe(exe, args); }

// A missing file gives an empty string, on which the JSON parser throws, so a dump that was never
// written fails the test.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RunTest : ::testing::Test {
    RunTest() {
        dir = fs::temp_directory_path() /
              ("stuntline-run-" + std::to_string(getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A directory left by an earlier process with the same id would otherwise bring old
        // preferences into this run.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Runs after a failed ASSERT too, since that only returns from the test body.
    ~RunTest() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(RunTest, ExitCodesForUsageContentAndSuccess) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* text;
    };
    const std::string data = (dir / "data").string();
    // Code 2 covers bad options and an unknown scene name, 3 covers content that fails to load.
    // The last case names no scene, so it also pins Splash as the default start.
    const Case cases[] = {
        {{"--help"}, 0, "Usage: stuntline"},
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--run-seconds"}, 2, "--run-seconds needs a value"},
        {{"--screen", "800by480"}, 2, "--screen needs WIDTHxHEIGHT"},
        {{"--headless", "--data-dir", data, "--scene", "NoSuchScene", "--run-seconds", "1"}, 2,
         "no scene named 'NoSuchScene'"},
        {{"--headless", "--data-dir", data, "--content", SCENARIO_DIR "/broken", "--run-seconds", "1"},
         3, "Splash.json: Root/Child: unknown component 'NoSuchBehaviour'"},
        {{"--headless", "--data-dir", data, "--run-seconds", "0.5"}, 0, "Scene loaded: Splash"},
    };
    for (const Case& c : cases) {
        Result r = run(STUNTLINE_EXE, c.args);
        // Set after the launch so that a failure of either check prints what the program said.
        SCOPED_TRACE(r.output);
        EXPECT_EQ(r.exitCode, c.code);
        EXPECT_NE(r.output.find(c.text), std::string::npos);
    }
}

TEST_F(RunTest, BrokenContentReportsEveryFaultInTheValidator) {
    Result r = run(STUNTLINE_VALIDATE_EXE, {"--content", SCENARIO_DIR "/broken"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.output.find("unknown component 'NoSuchBehaviour'"), std::string::npos) << r.output;
    // This fault is in a different object from the unknown component above; finding both shows
    // that the validator goes on after the first one.
    EXPECT_NE(r.output.find("Splash.json: Other: \"layer\""), std::string::npos) << r.output;
}

TEST_F(RunTest, ScriptedRunGivesTheSameDumpTwice) {
    // Every launch gets its own data directory, so the second cannot pick up preferences stored by
    // the first.
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        fs::path out = dir / ("dump" + std::to_string(i) + ".json");
        Result r = run(STUNTLINE_EXE,
                       {"--headless", "--content", SCENARIO_DIR "/content", "--scene", "Sandbox",
                        "--data-dir", (dir / ("data" + std::to_string(i))).string(), "--script",
                        SCENARIO_DIR "/content/s.json", "--run-seconds", "5", "--pref",
                        "int:coins=120", "--dump", out.string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        dumps[i] = readFile(out);
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    auto d = nlohmann::json::parse(dumps[0]);
    EXPECT_EQ(d["scene"], "Sandbox");
    // 5 s at 50 frames per second.
    EXPECT_EQ(d["frames"], 250);
    EXPECT_EQ(d["prefs"]["coins"], 120);
    EXPECT_TRUE(d["objects"].contains("Spawn"));
    EXPECT_NEAR(d["objects"]["Spawn"]["position"][2].get<double>(), -985, 1e-3);
}

TEST_F(RunTest, PrefsWrittenOnTheCommandLineSurviveTheNextRun) {
    // Both launches share this directory on purpose: it is the only link between them.
    const std::string data = (dir / "data").string();
    ASSERT_EQ(run(STUNTLINE_EXE, {"--headless", "--data-dir", data, "--run-seconds", "0.1", "--pref",
                                  "MusicVolume=0.25", "--pref", "string:PlayerName=Ana"})
                  .exitCode,
              0);
    fs::path out = dir / "dump.json";
    // No --pref this time, so the values in the dump can only come from what the first launch
    // stored.
    ASSERT_EQ(run(STUNTLINE_EXE, {"--headless", "--data-dir", data, "--run-seconds", "0.1", "--dump",
                                  out.string()})
                  .exitCode,
              0);
    auto d = nlohmann::json::parse(readFile(out));
    // Compared as float; 0.25 has an exact binary form, so the round trip through storage and JSON
    // costs nothing.
    EXPECT_FLOAT_EQ(d["prefs"]["MusicVolume"].get<float>(), 0.25f);
    EXPECT_EQ(d["prefs"]["PlayerName"], "Ana");
}

TEST_F(RunTest, BallRollsOffAMeshColliderRampAndComesToRestOnTheFloor) {
    fs::path out = dir / "dump.json";
    Result r = run(STUNTLINE_EXE, {"--headless", "--content", SCENARIO_DIR "/content", "--scene",
                                   "Physics", "--data-dir", (dir / "data").string(),
                                   "--run-seconds", "2", "--dump", out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto d = nlohmann::json::parse(readFile(out));
    const auto& ball = d["objects"]["Ball"];
    // Stops here if the ball has no velocity, because reading a missing key through this const
    // reference is not allowed.
    ASSERT_TRUE(ball.contains("velocity")) << ball.dump();
    // Dropped straight down onto the slope: only the ramp's triangles can have moved it off
    // z = 2, down the slope towards -z; then it rolls on the floor (radius 0.3).
    EXPECT_LT(ball["position"][2].get<double>(), 1.0);
    // A ball lying on a floor at y = 0 has its centre one radius up, so 0.25 to 0.35 passes; one
    // that fell through or still hung on the ramp would be outside that.
    EXPECT_NEAR(ball["position"][1].get<double>(), 0.3, 0.05);
    EXPECT_LT(ball["velocity"][2].get<double>(), -0.5);
}

}  // namespace
