// Hostile and mistaken input to the real executable: every case must end in its documented
// exit code with a message naming the culprit, never a crash, a hang or a silent success.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;
using scenario::Result;
using scenario::runExe;

struct BadInputTest : ::testing::Test {
    BadInputTest() {
        dir = fs::temp_directory_path() /
              ("stuntline-bad-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~BadInputTest() override { fs::remove_all(dir); }
    fs::path dir;
};

struct Case {
    std::vector<std::string> args;
    int code;
    const char* text;  // must appear in the output
};

void expectCases(const std::vector<Case>& cases, const std::string& exe = STUNTLINE_EXE) {
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        Result r = runExe(exe, c.args);
        EXPECT_EQ(r.exitCode, c.code) << r.output;
        EXPECT_NE(r.output.find(c.text), std::string::npos) << r.output;
    }
}

TEST_F(BadInputTest, EveryNumberOnTheCommandLineIsFiniteAndInRange) {
    const std::string data = (dir / "data").string();
    const std::string shot = (dir / "s.png").string();
    expectCases({
        {{"--frame-time", "nan"}, 2, "--frame-time needs a finite number"},
        {{"--frame-time", "1e-300", "--run-seconds", "1"}, 2, "--frame-time needs a finite number"},
        {{"--frame-time", "0"}, 2, "--frame-time"},
        {{"--run-seconds", "nan"}, 2, "--run-seconds needs a finite number"},
        {{"--run-seconds", "inf"}, 2, "--run-seconds"},
        {{"--run-seconds", "-inf"}, 2, "--run-seconds"},
        {{"--run-seconds", "1e300"}, 2, "--run-seconds"},
        {{"--run-seconds", "1e400"}, 2, "--run-seconds"},
        {{"--run-seconds", "-1"}, 2, "--run-seconds"},
        {{"--run-seconds", " 1"}, 2, "--run-seconds"},
        {{"--run-seconds", "1s"}, 2, "--run-seconds"},
        {{"--screenshot-at", "nan", shot}, 2, "--screenshot-at needs a finite number"},
        {{"--screenshot-at", "1", ""}, 2, "--screenshot-at needs a non-empty file name"},
        {{"--screenshot-at", "1"}, 2, "--screenshot-at needs 2 values"},
        {{"--dpi", "inf"}, 2, "--dpi needs a finite number"},
        {{"--dpi", "0"}, 2, "--dpi"},
        {{"--screen", "1x30000"}, 2, "--screen needs each side"},
        {{"--screen", "0x0"}, 2, "--screen"},
        {{"--screen", "8000x400"}, 2, "--screen the long side"},
        {{"--screen", "99999999999x480"}, 2, "--screen needs WIDTHxHEIGHT"},
        {{"--screen", "-800x480"}, 2, "--screen needs WIDTHxHEIGHT"},
    });
}

TEST_F(BadInputTest, EmptyNamesAndImpossibleCombinationsAreUsageErrors) {
    const std::string data = (dir / "data").string();
    expectCases({
        // An empty data directory would silently mean the player's real store.
        {{"--data-dir", "", "--headless", "--run-seconds", "0.1"}, 2, "--data-dir needs a non-empty DIR"},
        {{"--scene", ""}, 2, "--scene needs a non-empty NAME"},
        {{"--content", ""}, 2, "--content needs a non-empty DIR"},
        {{"--script", ""}, 2, "--script needs a non-empty FILE"},
        {{"--dump", ""}, 2, "--dump needs a non-empty FILE"},
        {{"--pref", "coins"}, 2, "--pref needs KEY=VALUE"},
        {{"--headless", "--data-dir", data, "--run-seconds", "1", "--screenshot-at", "0.5",
          (dir / "s.png").string()},
         2, "use --offscreen"},
    });
    EXPECT_FALSE(fs::exists(dir / "s.png"));
}

TEST_F(BadInputTest, PlayScriptWithoutADisplaySaysWhatToUse) {
    Result r = runExe(STUNTLINE_SOURCE_DIR "/scripts/play.sh", {},
                      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--offscreen"), std::string::npos) << r.output;
}

}  // namespace
