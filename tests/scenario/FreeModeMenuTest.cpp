// Free mode as a player reaches it: from the menu's FREE MODE grid into the parking lot, a few
// steps to car 2, GET IN, the countdown, and a held throttle down the ramp to the finish.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// One run of the executable is driven by a script and sampled every 0.1 s. The checks then search
// the samples for the moment the scene changed and the moment each countdown piece left, and read
// the stored results from the last sample.
TEST(FreeModeMenuTest, FromTheMenuToCarTwoThroughTheCountdownToTheFinish) {
    // The process id keeps simultaneous runs apart, and clearing the directory first keeps a
    // leftover dump from being read as this run's.
    const fs::path dir = fs::temp_directory_path() / ("stuntline-freemenu-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Script and expectations share this value. At 3.5 the pieces are due at 6.3, 7.3, 8.3 and 9.3
    // s, so the throttle at 10.0 s follows the last of them.
    const double getIn = 3.5;
    const Json events = Json::array({{{"t", 0.3}, {"click", "CanvasMenu/uiMenu/BtFreeMode"}},
                                     {{"t", 0.5}, {"click", "CanvasMenu/SelectLevelMega/Grid/BtLevel0"}},
                                     {{"t", 3.0}, {"key", "w"}, {"down", true}},
                                     {{"t", 3.2}, {"key", "w"}, {"down", false}},
                                     {{"t", getIn}, {"key", "e"}, {"down", true}},
                                     {{"t", getIn + 0.1}, {"key", "e"}, {"down", false}},
                                     {{"t", 10.0}, {"key", "up"}, {"down", true}}});
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(dir / "script.json") << Json{{"events", events}}.dump();
    scenario::Result r = scenario::runExe(
        STUNTLINE_EXE, {"--headless", "--scene", "Menu", "--data-dir", (dir / "data").string(), "--pref",
                        "int:car-id=2", "--pref", "int:fullads_enable=0", "--script", (dir / "script.json").string(),
                        "--run-seconds", "45", "--dump-every", "0.1", (dir / "dumps.jsonl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<Json> dumps;
    std::ifstream in(dir / "dumps.jsonl");
    for (std::string line; std::getline(in, line);) dumps.push_back(Json::parse(line));
    // The samples are in memory by now, so the directory can go before the assertions below, which
    // may leave the test early.
    fs::remove_all(dir);
    ASSERT_FALSE(dumps.empty());

    double freeModeAt = -1;
    for (const Json& d : dumps)
        if (freeModeAt < 0 && d["scene"] == "FreeMode") freeModeAt = d["time"].get<double>();
    ASSERT_GE(freeModeAt, 0) << "the FREE MODE grid never opened the parking lot";
    EXPECT_LT(freeModeAt, getIn) << "the lot was not there to walk in";

    // Each countdown piece shows, then moves away as it arrives, one second apart from 2.8 s.
    const char* pieces[] = {"Number_3a", "Number_2a", "Number_1a", "Go_2"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(pieces[k]);
        const std::string path = std::string("CanvasFree/") + pieces[k];
        bool shown = false;
        double arrived = -1;
        for (const Json& d : dumps) {
            const Json& objects = d["objects"];
            const bool on = objects.contains(path) && objects[path].value("active", false);
            if (on) shown = true;
            // Inactive counts only after the piece has been seen active, because it is also
            // inactive before its turn; the first such sample is kept.
            if (shown && !on && arrived < 0) arrived = d["time"].get<double>();
        }
        EXPECT_TRUE(shown);
        // For k = 2 the piece is due at 3.5 + 4.8 = 8.3 s. The tolerance covers the 0.1 s
        // sampling, and a piece that never left keeps -1 and fails.
        EXPECT_NEAR(arrived - getIn, 2.8 + k, 0.2);
    }

    const Json& end = dumps.back();
    EXPECT_EQ(end["scene"], "FreeMode");
    EXPECT_EQ(end["prefs"].value("car-id", -1), 2) << "car 2 is the one driven";
    EXPECT_EQ(end["prefs"].value("WinLevelMega", 0), 1) << "the ramp level was won";
    EXPECT_EQ(end["prefs"].value("finishedrun", 0), 1);
}

}  // namespace
