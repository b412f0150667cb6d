// What a player hears, through the real executable and the dump's audio entries: every scene
// plays its music, the menu's music goes on where it was in the garage, the race plays the
// track of the music shop, the engine of the driven car climbs in pitch as it speeds up, the
// horn sounds on H, and "muteall" and "mutemusic" hold.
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

struct SoundTest : ::testing::Test {
    SoundTest() {
        // Per process and test: parallel checkouts share /tmp.
        root = fs::temp_directory_path() /
               ("stuntline-sound-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~SoundTest() override { fs::remove_all(root); }

    /// Runs a fresh installation for `seconds` with `events` as its script; the end dump.
    Json run(double seconds, const std::vector<std::string>& extra, const Json& events = Json::array()) {
        const std::string n = std::to_string(runs++);
        fs::path dump = root / ("dump" + n + ".json"), script = root / ("script" + n + ".json");
        std::ofstream(script) << Json{{"events", events}}.dump();
        std::vector<std::string> args = {"--headless", "--data-dir", (root / ("data" + n)).string(),
                                         "--run-seconds", std::to_string(seconds), "--dump",
                                         dump.string(), "--script", script.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const scenario::Result r = scenario::runExe(STUNTLINE_EXE, args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dump);
        if (!in) return Json::object();
        std::stringstream text;
        text << in.rdbuf();
        return Json::parse(text.str());
    }

    /// The same run with a dump every `every` seconds: one dump per mark, in order.
    std::vector<Json> series(double seconds, double every, const std::vector<std::string>& extra,
                             const Json& events = Json::array()) {
        const fs::path lines = root / ("series" + std::to_string(runs) + ".jsonl");
        std::vector<std::string> args = extra;
        args.insert(args.end(), {"--dump-every", std::to_string(every), lines.string()});
        run(seconds, args, events);
        std::vector<Json> out;
        std::ifstream in(lines);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(Json::parse(line));
        return out;
    }

    /// The audio entry of an object, or an empty object (the failure names the object).
    static Json audio(const Json& dump, const std::string& path) {
        const Json& objects = dump.value("objects", Json::object());
        if (!objects.contains(path) || !objects[path].contains("audio")) {
            ADD_FAILURE() << "no sound on '" << path << "' in the " << dump.value("scene", "?") << " dump";
            return Json::object();
        }
        return objects[path]["audio"];
    }

    static Json drive(double from) { return Json::array({{{"t", from}, {"axis", "Vertical"}, {"value", 1}}}); }

    fs::path root;
    int runs = 0;
};

TEST_F(SoundTest, EverySceneHearsItsOwnMusicAdvancing) {
    struct Case {
        const char* scene;
        const char* clip;
    };
    const Case cases[] = {{"Menu", "music/menu"},
                          {"Garage", "music/garage"},
                          {"FreeMode", "music/freemode"},
                          {"GT", "music/music0"}};  // the stored race track by default
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Json music = audio(run(0.6, {"--scene", c.scene}), "Music");
        EXPECT_EQ(music.value("clip", ""), c.clip);
        EXPECT_TRUE(music.value("heard", false)) << music.dump();
        EXPECT_NEAR(music.value("time", 0.0), 0.6, 0.1) << "the play position does not follow the run";
        EXPECT_NEAR(music.value("volume", 0.0), 0.5, 1e-4) << "first use plays at the music slider's default";
    }
}

TEST_F(SoundTest, MusicGoesOnWhereItWasAcrossTheMenuAndTheGarage) {
    const Json events = Json::array({{{"t", 1.5}, {"click", "CanvasMenu/uiMenu/BtGarage"}}});
    Json dump = run(2.5, {"--scene", "Menu"}, events);
    ASSERT_EQ(dump.value("scene", ""), "Garage");
    Json music = audio(dump, "Music");
    EXPECT_EQ(music.value("clip", ""), "music/garage");
    // Started at the menu's position, not at 0: about 2.5 s of one continuous tune.
    EXPECT_NEAR(music.value("time", 0.0), 2.5, 0.15);
    EXPECT_NEAR(dump["config"].value("AudioTime", 0.0), music.value("time", 0.0), 0.05);
}

TEST_F(SoundTest, RacePlaysTheMusicShopsTrackAndOneKeepsTheScenesOwn) {
    struct Case {
        int stored;
        const char* clip;
    };
    const Case cases[] = {{4, "music/music4"}, {1, "music/music3"}, {7, "music/music5"}, {-2, "music/music0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Json music = audio(run(0.3, {"--scene", "GT", "--pref", "int:musiccar=" + std::to_string(c.stored)}), "Music");
        EXPECT_EQ(music.value("clip", ""), c.clip);
        EXPECT_TRUE(music.value("playing", false));
    }
}

TEST_F(SoundTest, MusicPlayPositionAdvancesWithTheRunAndEnginePitchFollowsTheCarsSpeed) {
    // One race run, a dump every half second: the music moves on by the time between dumps,
    // and the engine pitch is higher at the fastest mark than at rest.
    // The race's intro holds the controls for its first 2 s, while the driver gets in and the
    // engine starts.
    const auto dumps = series(7.0, 0.5, {"--scene", "GT"}, drive(0.6));
    ASSERT_GE(dumps.size(), 10u);
    double last = -1;
    double restPitch = 0, fastPitch = 0, fastSpeed = 0;
    for (const Json& d : dumps) {
        const double t = audio(d, "Music").value("time", -1.0);
        if (last >= 0) {
            EXPECT_NEAR(t - last, 0.5, 0.05) << "at " << d.value("time", 0.0);
        }
        last = t;
        const double speed = std::abs(d["objects"]["Player"]["velocity"][2].get<double>());
        const double pitch = audio(d, "Player/Sounds/Engine").value("pitch", 0.0);
        if (d.value("time", 0.0) <= 2.05) restPitch = pitch;  // seated, the engine idling
        if (speed > fastSpeed) {
            fastSpeed = speed;
            fastPitch = pitch;
        }
    }
    EXPECT_GT(fastSpeed, 8) << "the car drove off";
    EXPECT_GT(fastPitch, restPitch + 0.3);
}

TEST_F(SoundTest, EngineClimbsInPitchAndVolumeAsTheCarSpeedsUpAndTheHornSoundsOnH) {
    // The driver walks in and starts the engine during the race's 2 s intro.
    Json idle = audio(run(2.1, {"--scene", "GT"}), "Player/Sounds/Engine");
    EXPECT_TRUE(idle.value("heard", false)) << "the driven car idles audibly: " << idle.dump();

    Json events = drive(0.3);
    events.push_back({{"t", 3.0}, {"key", "h"}, {"down", true}});
    events.push_back({{"t", 3.1}, {"key", "h"}, {"down", false}});
    Json dump = run(3.3, {"--scene", "GT"}, events);
    Json moving = audio(dump, "Player/Sounds/Engine");
    EXPECT_TRUE(moving.value("heard", false));
    EXPECT_GT(moving.value("pitch", 0.0), idle.value("pitch", 9.0) + 0.3) << "idle " << idle.dump() << "\ndriving " << moving.dump();
    EXPECT_GT(moving.value("volume", 0.0), idle.value("volume", 9.0));
    EXPECT_TRUE(audio(dump, "Player/Sounds/Horn").value("heard", false));
}

TEST_F(SoundTest, BackingIntoTheStartWallCrashesButDrivingTheRampsDoesNot) {
    // Forward over the first ramps: contacts slide along, nothing crashes.
    Json over = run(7.5, {"--scene", "GT"}, drive(0.3));
    EXPECT_EQ(over["objects"]["Player"]["state"].value("crashes", -1), 0) << over["objects"]["Player"].dump();
    // Reverse at full throttle into the wall behind the start line.
    // The race's intro holds the controls for 2 s; the first input after it starts play.
    Json back = run(6.0, {"--scene", "GT"},
                    Json::array({{{"t", 0.3}, {"axis", "Vertical"}, {"value", 1}},
                                 {{"t", 2.3}, {"axis", "Vertical"}, {"value", -1}}}));
    EXPECT_GE(back["objects"]["Player"]["state"].value("crashes", 0), 1);
}

TEST_F(SoundTest, ParkedCarsAreSilentWhateverTheirEngineDoes) {
    // The garage's eleven cars all register as the player's car in turn; none has a driver.
    Json dump = run(0.6, {"--scene", "Garage"});
    int engines = 0;
    const Json objects = dump.contains("objects") ? dump["objects"] : Json::object();
    for (const auto& [path, entry] : objects.items()) {
        if (path.find("/Sounds/") == std::string::npos || !entry.contains("audio")) continue;
        ++engines;
        EXPECT_FALSE(entry["audio"].value("heard", true)) << path << " is heard in the garage";
    }
    EXPECT_GE(engines, 11 * 4) << "every car has its four sounds";
}

TEST_F(SoundTest, MuteAllHoldsEverySoundAndMuteMusicOnlyTheMusic) {
    Json muted = run(2.0, {"--scene", "GT", "--pref", "int:muteall=1"}, drive(0.3));
    for (const char* path : {"Music", "Player/Sounds/Engine"}) {
        SCOPED_TRACE(path);
        Json a = audio(muted, path);
        EXPECT_FALSE(a.value("heard", true)) << a.dump();
        EXPECT_LT(a.value("time", 9.0), 0.05) << "a held source must not move on";
    }

    Json noMusic = run(1.0, {"--scene", "Menu", "--pref", "int:mutemusic=1"});
    EXPECT_FALSE(audio(noMusic, "Music").value("playing", true));
    Json raceNoMusic = run(2.5, {"--scene", "GT", "--pref", "int:mutemusic=1"}, drive(0.3));
    EXPECT_FALSE(audio(raceNoMusic, "Music").value("playing", true));
    EXPECT_TRUE(audio(raceNoMusic, "Player/Sounds/Engine").value("heard", false));
}

}  // namespace
