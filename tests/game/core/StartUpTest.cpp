// The once-per-process start-up and what every scene's start-up does.
#include "tests/game/GameTest.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "game/core/CosSinFast.h"
#include "game/core/StartUp.h"
#include "game/core/StoredKeys.h"

namespace {

// Start-up work falls into two parts, one done once per process and one repeated with each scene
// load. The fixture launches the game; a test then puts stored settings or a screen in place and
// calls loadScene, because start-up reads them during that load. Results are read back from the
// static fields of Config, the log lines and the objects in the scene. ComputeScreenMetrics is the
// exception: it is called directly with plain numbers and needs no scene.
struct StartUpTest : GameTest {
    StartUpTest() {
        launch();
        sl::Log::setQuiet(true);
    }
    ~StartUpTest() override { sl::Log::setQuiet(false); }
};

TEST_F(StartUpTest, ScreenMetricsFromPixelsAndDpi) {
    struct Case {
        int width, height;
        float dpi;
        bool tablette, miniTablette, mini;
        float fictifWidth, fictifHeight, widthRatio;
    };
    // Inches here are the longer side over the DPI: 1920 / 400 = 4.8. The virtual screen is 800
    // wide up to 16:9, so 1080 * 800 / 1920 = 450; a wider screen keeps 480 in height, so 480 *
    // 2960 / 1440 = 986.67. widthRatio is real over virtual width, 1920 / 800 = 2.4.
    const Case cases[] = {
        // 4.8 inches: a small tablet; 16:9 keeps the width and shortens the height
        {1920, 1080, 400, false, true, false, 800, 450, 2.4f},
        // portrait reads the same as landscape
        {1080, 1920, 400, false, true, false, 800, 450, 2.4f},
        // 7.4 inches: a tablet; aspect 2.06 widens the virtual screen instead
        {2960, 1440, 400, true, false, false, 986.6667f, 480, 3.0f},
        // exactly 5.5 inches is still a small tablet, exactly 4 inches too
        {2200, 1240, 400, false, true, false, 800, 450.9091f, 2.75f},
        {1600, 900, 400, false, true, false, 800, 450, 2.0f},
        // under 4 inches: a phone, no flag
        {1600, 900, 500, false, false, false, 800, 450, 2.0f},
        {640, 360, 320, false, false, true, 800, 450, 0.8f},
        {1024, 600, 160, false, false, false, 800, 468.75f, 1.28f},
        // a screen that reports no DPI is never a tablet
        {2960, 1440, 0, false, false, false, 986.6667f, 480, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " @" << c.dpi);
        // The results are static and carry over from row to row, so a flag the function failed to
        // clear after the tablet row would show in the row that follows.
        StartUp::ComputeScreenMetrics(c.width, c.height, c.dpi);
        EXPECT_EQ(Config::screenDPI, c.dpi);
        EXPECT_EQ(Config::Tablette, c.tablette);
        EXPECT_EQ(Config::MiniTablette, c.miniTablette);
        EXPECT_EQ(Config::Mini, c.mini);
        EXPECT_NEAR(Config::FictifWidth, c.fictifWidth, 1e-3);
        EXPECT_NEAR(Config::FictifHeight, c.fictifHeight, 1e-3);
        EXPECT_NEAR(Config::WidthRatio, c.widthRatio, 1e-4);
    }
}

TEST_F(StartUpTest, FirstStartUpFillsConfigFromTheDeviceAndStoredSettings) {
    engine->device().setScreen(1920, 1080, 400);
    // Each value stored here differs from what a fresh install reads, so a setting that start-up
    // skipped cannot pass by luck.
    prefs().setInt("coins", 250);
    prefs().setInt("stars", 5);
    prefs().setInt("lefthand", 0);
    prefs().setInt("greenblood", 1);
    prefs().setInt("adunpersonalised", 1);
    prefs().setInt("pad", 2);
    prefs().setInt("quality", -1);
    prefs().setInt("muteall", 1);
    prefs().setInt("mutemusic", 1);
    ASSERT_TRUE(loadScene("Menu"));

    EXPECT_TRUE(Config::isInitailzed);
    // The scene named Menu counts as Garage, just as GT counts as Game further down.
    EXPECT_EQ(Config::SCENE, SceneEnum::Garage);
    EXPECT_TRUE(Config::MiniTablette);
    EXPECT_EQ(Config::COINS, 250);
    EXPECT_EQ(Config::STARS, 5);
    EXPECT_FALSE(Config::leftHand);
    EXPECT_TRUE(Config::greenBlood);
    EXPECT_EQ(Config::AdUnpersonalised, 1);
    EXPECT_EQ(Config::PadMode, 2);
    EXPECT_EQ(Config::Quality, -1);
    EXPECT_TRUE(Config::muteAll);
    EXPECT_TRUE(Config::muteMusic);
    EXPECT_TRUE(sl::AudioListener::paused()) << "mute all pauses every game sound";
    EXPECT_TRUE(CosSinFast::IsReady());
    EXPECT_TRUE(engine->device().keepAwake());
    EXPECT_EQ(engine->device().targetFrameRate(), 50);
}

TEST_F(StartUpTest, FreshInstallGivesTheDefaultGameState) {
    ASSERT_TRUE(loadScene("Menu"));
    EXPECT_EQ(Config::COINS, 0);
    // A missing key must give its own default and not plain zero: stars, lefthand,
    // adunpersonalised and pad start at something else.
    EXPECT_EQ(Config::STARS, 3);
    EXPECT_TRUE(Config::leftHand);
    EXPECT_FALSE(Config::greenBlood);
    EXPECT_EQ(Config::AdUnpersonalised, -1);
    EXPECT_EQ(Config::PadMode, 1);
    EXPECT_EQ(Config::Quality, 0);
    EXPECT_FALSE(Config::muteAll);
    EXPECT_FALSE(sl::AudioListener::paused());
    // An unset checklowfps reads 0, which leaves the watch on; a stored 2 turns it off in the next
    // but one test.
    EXPECT_TRUE(Config::checkLowFps);
}

TEST_F(StartUpTest, StoredChoicesOutOfRangeStartWithTheirDefaults) {
    prefs().setInt("pad", 7);
    prefs().setInt("quality", -4);
    prefs().setInt("adunpersonalised", 3);
    // Cleared after the launch, so only warnings from this load count. Quiet mode still records
    // lines, and the search below depends on that.
    sl::Log::clearLines();
    ASSERT_TRUE(loadScene("Menu"));
    // With the ranges used in StoredKeysTest.cpp, clamping would have given 2, -1 and 1, so these
    // values tell a default from a clamp.
    EXPECT_EQ(Config::PadMode, 1);
    EXPECT_EQ(Config::Quality, 0);
    EXPECT_EQ(Config::AdUnpersonalised, -1);
    for (const char* key : {"'pad' = 7", "'quality' = -4", "'adunpersonalised' = 3"}) {
        bool warned = false;
        for (const auto& line : sl::Log::lines()) warned |= line.find(key) != std::string::npos;
        EXPECT_TRUE(warned) << key;
    }
}

TEST_F(StartUpTest, LaterScenesKeepTheGameStateOfThisRun) {
    ASSERT_TRUE(loadScene("Menu"));
    sl::GameObject* thirdParty = scene().find("ThirdParty");
    ASSERT_NE(thirdParty, nullptr);
    ASSERT_TRUE(Config::MyAudioClic);
    EXPECT_EQ(&Config::MyAudioClic->gameObject(), thirdParty);

    // Memory and storage now disagree on purpose: 75 means the running state was kept, 999 would
    // mean the settings were read again.
    Config::COINS = 75;  // earned in play
    prefs().setInt("coins", 999);
    prefs().setInt("checklowfps", 2);
    ASSERT_TRUE(loadScene("GT"));

    EXPECT_EQ(Config::COINS, 75) << "stored settings are read once per process";
    EXPECT_EQ(Config::SCENE, SceneEnum::Game);
    EXPECT_FALSE(Config::checkLowFps) << "the frame-rate watch is re-armed from every scene";
    EXPECT_EQ(scene().find("ThirdParty"), thirdParty) << "spawned once, kept across loads";
    int thirdParties = 0;
    // find returns a single object, so a duplicate could hide behind it; counting the roots by
    // name rules that out.
    for (sl::GameObject* root : scene().roots()) thirdParties += root->name() == "ThirdParty";
    EXPECT_EQ(thirdParties, 1);
}

TEST_F(StartUpTest, GameSceneSpawnsTheStoredCarClampedToTheCatalogue) {
    // The catalogue runs from 0 to 10, so 14 becomes 10 and -3 becomes 0. Unlike the coins, car-id
    // is read again on each of these loads.
    const std::pair<int, const char*> cases[] = {{5, "Body5"}, {14, "Body10"}, {-3, "Body0"}, {10, "Body10"}};
    for (auto [stored, body] : cases) {
        SCOPED_TRACE(::testing::Message() << "car-id " << stored);
        prefs().setInt("car-id", stored);
        ASSERT_TRUE(loadScene("GT"));
        sl::GameObject* player = scene().find("Player");
        ASSERT_NE(player, nullptr);
        EXPECT_NE(scene().find(std::string("Player/") + body), nullptr);
        sl::Vec3 p = player->transform().position();
        EXPECT_EQ(p, StartUp::kCarSpawn);
        // The literal pins the start position itself, since the comparison above would follow any
        // change to kCarSpawn.
        EXPECT_NEAR(p.z, -985, 1e-4);
        EXPECT_TRUE(engine->resources().contentErrors().empty());
    }
}

TEST_F(StartUpTest, CarIsSpawnedOnlyWhereTheSceneAsksForIt) {
    ASSERT_TRUE(loadScene("Garage"));
    EXPECT_EQ(scene().find("Player"), nullptr);
}

TEST_F(StartUpTest, AMissingPlayerCarIsAContentErrorNamingThePrefab) {
    // 7 lies inside 0..10, so clamping leaves it alone and the load really asks for this prefab.
    prefs().setInt("car-id", 7);  // not in the test content
    sl::Log::clearLines();
    ASSERT_TRUE(loadScene("GT"));
    EXPECT_EQ(scene().find("Player"), nullptr);
    auto errors = engine->resources().contentErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("player car 'car/SmashCar7'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("SmashCar7.json: not found"), std::string::npos) << errors[0];
}

}  // namespace
