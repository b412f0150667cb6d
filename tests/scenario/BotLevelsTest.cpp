// The bot driver proves a story level: with --bot and no other input it drives the racing line
// from the intro to the finish, headless, and its time stays within 2 % of the level's stored
// author time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "RunExe.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

/// The author time stored in the level prefab's racing line, or -1.
double storedAuthorTime(const fs::path& prefab) {
    std::ifstream in(prefab);
    Json level = Json::parse(in);
    double found = -1;
    std::function<void(const Json&)> walk = [&](const Json& o) {
        for (const auto& c : o.value("components", Json::array()))
            if (c.value("type", "") == "RacingLine") found = c.value("authorTime", 0.0);
        for (const auto& child : o.value("children", Json::array())) walk(child);
    };
    walk(level);
    return found;
}

TEST(BotLevelsTest, FinishesStoryLevel1InItsAuthorTime) {
    fs::path root = fs::temp_directory_path() / ("stuntline-bot-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::path dump = root / "dump.json";
    auto r = scenario::runExe(STUNTLINE_EXE, {"--headless", "--bot", "--scene", "GT", "--data-dir",
                                              (root / "data").string(), "--seed", "3", "--run-seconds", "30",
                                              "--dump", dump.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dump);
    Json d = Json::parse(in);
    fs::remove_all(root);

    const Json* bot = nullptr;
    for (const auto& [path, o] : d["objects"].items())
        if (o.contains("state") && o["state"].contains("finishTime")) bot = &o["state"];
    ASSERT_NE(bot, nullptr) << "no bot driver in the dump";
    const Json& race = d["objects"]["Levels/Level1/Race"]["state"];
    ASSERT_TRUE((*bot)["finished"].get<bool>())
        << "Level1: stuck on the way to waypoint " << (*bot)["leg"] << " past checkpoint " << race["CurrentCheck"]
        << ", race clock " << race["currentTime"] << ", " << (*bot)["retries"] << " retries";
    EXPECT_EQ(d["config"]["Step"], 9) << "the win";
    EXPECT_NE(r.output.find("BotDriver: Level1 finished in"), std::string::npos) << r.output;

    double author = storedAuthorTime(fs::path(STUNTLINE_SOURCE_DIR) / "content/resources/levels/GTLevel1.json");
    ASSERT_GT(author, 0) << "Level1 has no author time";
    double time = (*bot)["finishTime"].get<double>();
    EXPECT_LE(std::fabs(time - author), 0.02 * author) << "Level1: bot time " << time << " s, author time " << author;
}

}  // namespace
