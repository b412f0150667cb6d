// The global game state as the run dump shows it, and its reset between runs in one process.
#include "tests/game/GameTest.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/StateDump.h"
#include "engine/scene/Scene.h"

namespace {

// Writes the static Config fields and reads them back through the "config" section that StateDump
// builds from the running engine, so the checks see what a run dump would hold. The fields are
// shared by the whole process and keep a value until something resets it. Each config() call
// builds a new section, so one taken earlier does not follow later changes.
struct ConfigTest : GameTest {
    ConfigTest() { launch(); }
    nlohmann::json config() { return sl::StateDump::build(*engine)["config"]; }
};

TEST_F(ConfigTest, DumpShowsValuesEnumsAsNumbersAndReferencesByName) {
    Config::COINS = 120;
    Config::PlayerControl = PlayerControlEnum::Ragdoll;
    Config::BundleID = "com.example.stunt";
    sl::GameObject& clic = scene().createObject("ThirdParty");
    Config::MyAudioClic = &clic.addComponent<sl::AudioSource>();
    Config::AllControl = &scene().createObject("ALL_Control");

    nlohmann::json c = config();
    EXPECT_EQ(c["COINS"], 120);
    // An enum is dumped as its underlying number, so Ragdoll appears as 2 and renumbering
    // PlayerControlEnum would break this check.
    EXPECT_EQ(c["PlayerControl"], 2);
    EXPECT_EQ(c["SCENE"], 0);
    EXPECT_EQ(c["BundleID"], "com.example.stunt");
    EXPECT_EQ(c["MyAudioClic"], "ThirdParty");
    EXPECT_EQ(c["AllControl"], "ALL_Control");
    EXPECT_TRUE(c["MyPlayer"].is_null()) << "no car in this scene";
    EXPECT_FLOAT_EQ(c["TwoPi"].get<float>(), 6.2831855f);
    EXPECT_EQ(c["constLowFps"], 25);

    // MyAudioClic is not cleared by hand here, so the null can only come from the object's
    // destruction.
    scene().destroyImmediate(clic);
    EXPECT_TRUE(config()["MyAudioClic"].is_null()) << "a destroyed registrant reads as absent";
}

TEST_F(ConfigTest, RestoreDefaultsPutsEveryChangedFieldBack) {
    Config::COINS = 5;
    Config::leftHand = false;
    Config::FictifWidth = 986;
    Config::Step = Config::stepPauseLowFps;
    Config::GAMEMODE = GameMode::StoryMode;
    Config::isInitailzed = true;
    Config::BundleID = "x";
    Config::AllControl = &scene().createObject("ALL_Control");
    const nlohmann::json changed = config();

    Config::restoreDefaults();
    const nlohmann::json fresh = config();
    EXPECT_EQ(fresh["COINS"], 0);
    EXPECT_EQ(fresh["leftHand"], true);
    EXPECT_EQ(fresh["FictifWidth"], 800);
    EXPECT_EQ(fresh["Step"], 0);
    EXPECT_EQ(fresh["GAMEMODE"], 0);
    EXPECT_EQ(fresh["isInitailzed"], false);
    EXPECT_EQ(fresh["BundleID"], "com.stuntline.game");
    EXPECT_TRUE(fresh["AllControl"].is_null());
    // Keys with null values count towards size(), so AllControl must keep its key after the reset.
    EXPECT_EQ(fresh.size(), changed.size());
}

}  // namespace
