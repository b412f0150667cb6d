// The bot driver proves every level of both ladders: with --bot and no other input it drives
// the racing line from the intro (story) or from the parked cars (free mode, where it walks to
// a car and gets in) to the finish, headless, and its time stays within 2 % of the level's
// stored author time. The levels are the ones the scenes list, so a new level is proved too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Level {
    std::string scene;     // "GT" or "FreeMode"
    std::string key;       // the stored key that chooses the level in that scene
    int index = 0;         // its index in the scene's level list
    std::string path;      // its object in the scene ("Levels/Level1")
};

/// The level list ("LevelGT" or "LevelMega") of a scene file, in order.
std::vector<Level> levelsOf(const std::string& scene, const char* list, const char* key) {
    std::ifstream in(fs::path(STUNTLINE_SOURCE_DIR) / "content/scenes" / (scene + ".json"));
    Json doc = Json::parse(in);
    std::vector<Level> out;
    std::function<void(const Json&)> walk = [&](const Json& o) {
        if (o.is_object()) {
            if (o.contains(list) && o[list].is_array() && out.empty())
                for (const Json& ref : o[list]) out.push_back({scene, key, int(out.size()), ref.value("ref", "")});
            for (const auto& [k, v] : o.items()) walk(v);
        } else if (o.is_array()) {
            for (const Json& v : o) walk(v);
        }
    };
    walk(doc);
    return out;
}

void PrintTo(const Level& l, std::ostream* os) { *os << l.scene << " " << l.path; }

std::vector<Level> allLevels() {
    std::vector<Level> all = levelsOf("GT", "LevelGT", "CurrentLevelGT");
    for (Level& l : levelsOf("FreeMode", "LevelMega", "CurrentLevelMegaramp")) all.push_back(l);
    return all;
}

std::string nameOf(const ::testing::TestParamInfo<Level>& info) {
    return (info.param.scene == "GT" ? "Story" : "Free") + std::to_string(info.param.index + 1);
}

class BotLevelsTest : public ::testing::TestWithParam<Level> {
protected:
    /// Runs the bot on the level, with `extra` options, and returns the bot's dump state and
    /// the race's; fails the test when the run does not end cleanly.
    void drive(const Level& l, std::vector<std::string> extra, Json& bot, Json& race, double seconds = 120) {
        fs::path root = fs::temp_directory_path() /
                        ("stuntline-bot-" + std::to_string(getpid()) + "-" + l.scene + std::to_string(l.index));
        fs::remove_all(root);
        fs::create_directories(root);
        fs::path dump = root / "dump.json";
        std::vector<std::string> args{"--headless", "--bot", "--scene", l.scene, "--data-dir", (root / "data").string(),
                                      "--seed", "3", "--pref", "int:fullads_enable=0", "--pref",
                                      "int:" + l.key + "=" + std::to_string(l.index), "--run-seconds",
                                      std::to_string(seconds), "--dump", dump.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = scenario::runExe(STUNTLINE_EXE, args);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dump);
        Json d = Json::parse(in);
        fs::remove_all(root);
        for (const auto& [path, o] : d["objects"].items())
            if (o.contains("state") && o["state"].contains("finishTime")) bot = o["state"];
        ASSERT_FALSE(bot.is_null()) << "no bot driver in the dump";
        ASSERT_TRUE(d["objects"].contains(l.path + "/Race")) << l.path << " has no race";
        race = d["objects"][l.path + "/Race"]["state"];
        EXPECT_EQ(d["scene"], l.scene);
    }
};

TEST_P(BotLevelsTest, FinishesInItsAuthorTime) {
    const Level& l = GetParam();
    Json bot, race;
    // Free mode: the character starts at the door of car 2, the one the bot takes. A story
    // level is driven in the first car, which a fresh installation has.
    drive(l, l.scene == "FreeMode" ? std::vector<std::string>{"--pref", "int:car-id=2"} : std::vector<std::string>{},
          bot, race);
    if (HasFatalFailure()) return;
    const std::string level = l.scene + " " + l.path;
    ASSERT_TRUE(bot["finished"].get<bool>())
        << level << ": stuck on the way to waypoint " << bot["leg"] << " past checkpoint " << race["CurrentCheck"]
        << ", race clock " << race["currentTime"] << ", " << bot["retries"] << " retries";
    double author = bot["authorTime"].get<double>();
    ASSERT_GT(author, 0) << level << " has no author time (scripts/author_times.sh measures it)";
    double time = bot["finishTime"].get<double>();
    EXPECT_LE(std::fabs(time - author), 0.02 * author)
        << level << ": bot time " << time << " s, author time " << author << " s (checkpoint " << race["CurrentCheck"]
        << ", " << bot["retries"] << " retries)";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BotLevelsTest, ::testing::ValuesIn(allLevels()), nameOf);

// From the door of car 0 the bot walks out in front of the row to car 2, the free car nearest the
// start line, gets in there and drives.
TEST(BotWalkTest, WalksFromCarZeroToCarTwoAndDrivesIt) {
    std::vector<Level> free = levelsOf("FreeMode", "LevelMega", "CurrentLevelMegaramp");
    ASSERT_FALSE(free.empty());
    fs::path root = fs::temp_directory_path() / ("stuntline-botwalk-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    auto r = scenario::runExe(STUNTLINE_EXE, {"--headless", "--bot", "--scene", "FreeMode", "--data-dir",
                                              (root / "data").string(), "--pref", "int:car-id=0", "--run-seconds",
                                              "60", "--dump", (root / "dump.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(root / "dump.json");
    Json d = Json::parse(in);
    fs::remove_all(root);
    EXPECT_EQ(d["config"]["MyPlayer"], "Car2");
    EXPECT_EQ(d["objects"]["PickUp"]["state"]["carInUse"], "Car2") << "got in through the pick-up";
    EXPECT_EQ(d["prefs"].value("car-id", -1), 2) << "the car got into is the selected car";
    const Json& car = d["objects"]["ParkingLot/Car2"];
    EXPECT_GT(car["position"][2].get<double>(), -1000) << "car 2 left the lot";
}

}  // namespace
