// The start of the game as a player meets it, through the real executable and the real
// content: the splash on a first and on a later launch, the car the start-up spawns in the
// story scene, the game state a second scene load keeps, and the menu's buttons.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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

const char* const kSpawn = "Player";
constexpr double kSpawnX = -319, kSpawnY = 41, kSpawnZ = -985;

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct GameStartTest : ::testing::Test {
    GameStartTest() {
        root = fs::temp_directory_path() /
               ("stuntline-start-" + std::to_string(getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~GameStartTest() override { fs::remove_all(root); }

    /// A persistent data directory of its own; the same name gives the same directory, so
    /// two runs on it are a first and a later launch of one installation.
    std::string dataDir(const std::string& name) const { return (root / ("data-" + name)).string(); }

    /// Runs the game for `seconds` of game time and returns its end-of-run dump. `extra`
    /// adds options (a scene, stored settings).
    Json run(const std::string& data, double seconds, const std::vector<std::string>& extra = {}) {
        fs::path dump = root / ("dump" + std::to_string(runs++) + ".json");
        std::vector<std::string> args = {"--headless", "--data-dir", data, "--run-seconds",
                                         std::to_string(seconds), "--dump", dump.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string output;
        int code = execute(args, output);
        EXPECT_EQ(code, 0) << output;
        if (code != 0 || !fs::exists(dump)) return Json::object();
        return Json::parse(readFile(dump));
    }

    /// A frame of the story scene rendered offscreen with the stored car number `carId`.
    std::string storyFrame(int carId) {
        fs::path shot = root / ("car" + std::to_string(carId) + ".png");
        std::string output;
        int code = execute({"--offscreen", "--scene", "GT", "--data-dir", dataDir("shot" + std::to_string(carId)),
                            "--pref", "int:car-id=" + std::to_string(carId), "--run-seconds", "0.3",
                            "--screenshot-at", "0.2", shot.string()},
                           output);
        EXPECT_EQ(code, 0) << output;
        EXPECT_TRUE(fs::exists(shot)) << output;
        return readFile(shot);
    }

    static int execute(const std::vector<std::string>& args, std::string& output) {
        std::string cmd = quote(STUNTLINE_EXE);
        for (const auto& a : args) {
            cmd += ' ';
            cmd += quote(a);
        }
        cmd += " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static bool logHas(const Json& dump, const std::string& text) {
        for (const auto& line : dump.value("log", Json::array()))
            if (line.get<std::string>().find(text) != std::string::npos) return true;
        return false;
    }

    fs::path root;
    int runs = 0;
};

TEST_F(GameStartTest, FirstLaunchShowsTheVersionForThreeSecondsThenStoresFirstOpenAndOpensTheMenu) {
    // Two fresh installations: one looked at just before the 3 s are up, one just after.
    Json before = run(dataDir("a"), 2.9);
    EXPECT_EQ(before["scene"], "Splash");
    const Json& version = before["objects"]["Canvas/TextVersion"];
    ASSERT_TRUE(version.contains("text")) << "the splash's version label shows no text: " << version.dump();
    const std::string text = version["text"].get<std::string>();
    EXPECT_EQ(text.rfind("VERSION - ", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("VERSION - ").size()) << "the version label is empty";

    Json after = run(dataDir("b"), 3.2);
    EXPECT_EQ(after["scene"], "Menu");
    EXPECT_EQ(after["prefs"].value("FirstOpen", 0), 1);
}

TEST_F(GameStartTest, LaterLaunchWithoutRemoteValuesOpensTheMenuAfterThreeSeconds) {
    const std::string data = dataDir("installed");
    ASSERT_EQ(run(data, 3.2)["scene"], "Menu");  // the first launch

    Json before = run(data, 2.9);
    EXPECT_EQ(before["scene"], "Splash");
    Json after = run(data, 3.2);
    EXPECT_EQ(after["scene"], "Menu");
    // No remote configuration arrived, so no opening advert was waited for.
    EXPECT_FALSE(logHas(after, "load remote config success"));
    EXPECT_FALSE(logHas(after, "show start ads"));
}

TEST_F(GameStartTest, StoryScenePutsTheStoredCarAtTheSpawnPointClampedToTheCatalogue) {
    // Stored number -> the car that must appear. The run shows where "Player" stands; a
    // rendered frame tells which car it is (identical runs draw identical frames).
    struct Case {
        int stored;
        int car;
    };
    const Case cases[] = {{14, 10}, {-1, 0}, {10, 10}, {0, 0}};
    std::string frames[11];
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "car-id " << c.stored);
        Json d = run(dataDir("car" + std::to_string(c.stored)), 0.5,
                     {"--scene", "GT", "--pref", "int:car-id=" + std::to_string(c.stored)});
        ASSERT_TRUE(d["objects"].contains(kSpawn)) << d["log"].dump();
        const Json& p = d["objects"][kSpawn]["position"];
        EXPECT_NEAR(p[0].get<double>(), kSpawnX, 0.5);
        EXPECT_NEAR(p[1].get<double>(), kSpawnY, 0.6);  // settles on its suspension
        EXPECT_NEAR(p[2].get<double>(), kSpawnZ, 0.5);
        EXPECT_FALSE(logHas(d, "resources/car/SmashCar")) << d["log"].dump();

        std::string frame = storyFrame(c.stored);
        if (frames[c.car].empty())
            frames[c.car] = frame;
        else
            EXPECT_TRUE(frame == frames[c.car]) << "car-id " << c.stored << " does not show car " << c.car;
    }
    EXPECT_FALSE(frames[0] == frames[10]) << "cars 0 and 10 look the same";
}

TEST_F(GameStartTest, SecondSceneLoadKeepsTheGameStateOfTheRun) {
    // Splash, then Menu: the start-up block ran once, so the stored coins were read once and
    // the process-wide "ThirdParty" object exists once.
    Json d = run(dataDir("coins"), 3.2, {"--pref", "int:coins=120"});
    ASSERT_EQ(d["scene"], "Menu");
    EXPECT_EQ(d["config"]["COINS"], 120);
    EXPECT_TRUE(d["objects"].contains("ThirdParty"));
    EXPECT_FALSE(d["objects"].contains("ThirdParty#2"));
    EXPECT_EQ(d["config"]["MyAudioClic"], "ThirdParty");
}

TEST_F(GameStartTest, MenuButtonsOpenTheirScenes) {
    // Opened on its own the menu loads at once; reached from the splash, the advert scheduler
    // has an interstitial ready by then and shows it at the story button's placement: the
    // grid opens once the player closes it. Every path must end in its scene: the garage at
    // once, the two modes through their level grids.
    struct Click {
        double t;
        const char* path;
    };
    struct Case {
        std::vector<Click> clicks;
        const char* scene;
        bool fromSplash;
    };
    const Case cases[] = {
        {{{0.3, "CanvasMenu/uiMenu/BtStory"}, {0.5, "CanvasMenu/SelectLevelGT/Grid/BtLevel0"}}, "GT", false},
        {{{0.3, "CanvasMenu/uiMenu/BtFreeMode"}, {0.5, "CanvasMenu/SelectLevelMega/Grid/BtLevel0"}}, "FreeMode", false},
        {{{0.3, "CanvasMenu/uiMenu/BtGarage"}}, "Garage", false},
        {{{0.3, "CanvasMenu/uiMenu/BtStory"}, {0.5, "CanvasMenu/SelectLevelGT/BtPlay"}}, "GT", false},
        {{{3.5, "CanvasMenu/uiMenu/BtStory"}, {5.8, "AdScreen/Full/Close"},
          {6.4, "CanvasMenu/SelectLevelGT/Grid/BtLevel0"}}, "GT", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clicks.back().path << (c.fromSplash ? " after the splash" : ""));
        Json events = Json::array();
        for (const Click& click : c.clicks) events.push_back({{"t", click.t}, {"click", click.path}});
        fs::path script = root / ("click" + std::to_string(runs) + ".json");
        std::ofstream(script) << Json{{"events", events}}.dump();
        // Interstitials off: these runs are about where the buttons lead, not the adverts between.
        std::vector<std::string> extra = {"--script", script.string(), "--pref", "int:fullads_enable=0"};
        if (!c.fromSplash) extra.insert(extra.end(), {"--scene", "Menu"});
        Json d = run(dataDir("menu" + std::to_string(runs)), c.clicks.back().t + 0.3, extra);
        EXPECT_EQ(d["scene"], c.scene) << d["log"].dump();
    }
}

}  // namespace
