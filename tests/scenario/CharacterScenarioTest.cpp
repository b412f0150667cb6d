// The on-foot character through the real executable and content: out of the car and back in
// in the story scene, the driver killed at the wheel, and a walk into a dead zone in free mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Makes one shell word of any text: inside single quotes the shell expands nothing, so only a
// quote itself needs care. It closes the string, adds an escaped quote and reopens it, so it's
// becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Each test gets its own directory, and its runs share the data directory in it, so whatever one
// run stores there is still present for the next run of the same test.
struct CharacterScenarioTest : ::testing::Test {
    CharacterScenarioTest() {
        // The process id and the test name keep tests apart when several processes run at once.
        root = fs::temp_directory_path() /
               ("stuntline-char-" + std::to_string(getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~CharacterScenarioTest() override { fs::remove_all(root); }

    /// Runs `scene` for `seconds` with the script under character/ and returns the dump.
    Json run(const std::string& scene, const std::string& script, double seconds,
             const std::vector<std::string>& extra = {}) {
        // A new number for each run, so a run that writes no dump can't be mistaken for the one
        // before it.
        fs::path dump = root / ("dump" + std::to_string(runs++) + ".json");
        std::string cmd = quote(STUNTLINE_EXE);
        for (const std::string& a :
             {std::string("--headless"), std::string("--scene"), scene, std::string("--data-dir"),
              (root / "data").string(), std::string("--run-seconds"), std::to_string(seconds),
              std::string("--script"), std::string(SCENARIO_DIR "/character/") + script,
              std::string("--dump"), dump.string()})
            cmd += " " + quote(a);
        for (const std::string& a : extra) cmd += " " + quote(a);
        // Errors join the normal output in the one pipe, so a failure message shows both in order.
        cmd += " 2>&1";
        std::string output;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return Json::object();
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        // Called only after the pipe is read to its end; waiting sooner could hang on a child
        // blocked by a full pipe.
        int status = pclose(p);
        // EXPECT, because ASSERT returns without a value and can't be used in a function that
        // returns one.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        std::ifstream in(dump);
        if (!in) return Json::object();
        std::stringstream s;
        s << in.rdbuf();
        return Json::parse(s.str());
    }

    /// The dump entry of the character's body (it rides under the car while seated).
    static Json body(const Json& dump) {
        // Matched by the end of the path, as the parents differ between car and foot. The size
        // test comes first because the unsigned subtraction would wrap on a shorter path.
        for (auto& [path, entry] : dump["objects"].items())
            if (path.size() >= 14 && path.compare(path.size() - 14, 14, "Character/Body") == 0) return entry;
        return Json::object();
    }
    // With no body in the dump this is an empty object, and the callers' defaults are chosen to
    // fail their checks.
    static Json state(const Json& dump) { return body(dump).value("state", Json::object()); }
    static int control(const Json& dump) { return dump["config"].value("PlayerControl", -1); }
    // Counts log lines, not occurrences: a line holding the text twice adds 1.
    static int logCount(const Json& dump, const std::string& text) {
        int n = 0;
        for (const auto& line : dump.value("log", Json::array()))
            n += line.get<std::string>().find(text) != std::string::npos;
        return n;
    }

    fs::path root;
    int runs = 0;
};

// Each run starts the scene afresh and replays the same script, stopping later each time: 4.3 s
// seated, 11.2 s on foot, 17.5 s driving again.
TEST_F(CharacterScenarioTest, InTheStorySceneTheDriverGetsOutWalksAndGetsBackInAndDrivesOn) {
    // Seated at the start; W starts play, R gets out, W walks (once the controls are back),
    // E gets back in, W drives.
    Json seated = run("GT", "gt_out_walk_in.json", 4.3);
    EXPECT_EQ(control(seated), 0);
    EXPECT_EQ(state(seated).value("state", -1), 4);

    Json walking = run("GT", "gt_out_walk_in.json", 11.2);
    EXPECT_EQ(control(walking), 1);
    EXPECT_EQ(state(walking).value("state", -1), 0);
    EXPECT_TRUE(state(walking).value("canControl", false));
    EXPECT_GT(state(walking).value("speed", 0.0), 0.3) << "walking";

    Json driving = run("GT", "gt_out_walk_in.json", 17.5);
    EXPECT_EQ(control(driving), 0);
    EXPECT_EQ(state(driving).value("state", -1), 4);
    // The default is the opposite of the expected value, so a missing field fails too.
    EXPECT_FALSE(state(driving).value("canControl", true));
    const Json& car = driving["objects"]["Player"];
    // Only the horizontal parts count, so a car merely falling doesn't pass as driving.
    double vx = car["velocity"][0], vz = car["velocity"][2];
    EXPECT_GT(std::hypot(vx, vz), 5) << "the car drives off with the character in it";
}

TEST_F(CharacterScenarioTest, KillingTheDriverThrowsARagdollAndLosesOnce) {
    Json dump = run("GT", "gt_kill_driving.json", 7);
    EXPECT_EQ(control(dump), 2) << "the camera follows the ragdoll";
    Json model;
    // The last match wins; without one the model stays null and the assertion below ends the test.
    for (auto& [path, entry] : dump["objects"].items())
        if (path.size() >= 15 && path.compare(path.size() - 15, 15, "Character/Model") == 0) model = entry;
    ASSERT_TRUE(model.is_object());
    EXPECT_FALSE(model["state"].value("isAlive", true));
    EXPECT_EQ(logCount(dump, "mission lost"), 1) << "the second K finds the character dead";
    EXPECT_FALSE(dump["config"]["MyCharacter"].is_string()) << "the walking behaviour is gone";
}

TEST_F(CharacterScenarioTest, WalkingIntoADeadZoneInFreeModeReloadsFreeMode) {
    Json dump = run("CharacterPark", "park_dead_zone.json", 12);
    // The run starts in another scene, so this name shows that the game itself loaded free mode.
    EXPECT_EQ(dump.value("scene", ""), "FreeMode");
    EXPECT_EQ(logCount(dump, "mission lost"), 0);
}

// One script, stopped at 7.5 s after getting in and at 10.5 s after getting out.
TEST_F(CharacterScenarioTest, OnTouchTheGetInAndGetOutButtonsTakeTheCharacterInAndOut) {
    Json driving = run("CharacterPark", "park_touch_buttons.json", 7.5, {"--touch"});
    EXPECT_EQ(control(driving), 0);
    EXPECT_EQ(state(driving).value("state", -1), 4);
    Json out = run("CharacterPark", "park_touch_buttons.json", 10.5, {"--touch"});
    EXPECT_EQ(control(out), 1);
    EXPECT_EQ(state(out).value("state", -1), 0);
    EXPECT_TRUE(state(out).value("canControl", false));
}

}  // namespace
