// The process-wide manager and the singleton accessor that reaches it.
#include "tests/game/GameTest.h"

#include "engine/scene/Scene.h"
#include "engine/services/Analytics.h"
#include "game/core/GameManager.h"

namespace {

// Drives GameManager through Instance(scene()), which returns the live manager or makes one from
// its prefab tables. The tests load scenes, step frames, and compare addresses to tell a kept
// manager from a new one. They also cover what the manager does with the engine's services: stored
// preferences, target frame rate, analytics events and scene loading. Log output is silenced for
// each test.
struct GameManagerTest : GameTest {
    GameManagerTest() {
        launch();
        sl::Log::setQuiet(true);
    }
    // Quiet mode is a static setting of the log, so without this it would carry over into later
    // tests.
    ~GameManagerTest() override { sl::Log::setQuiet(false); }
};

TEST_F(GameManagerTest, InstanceIsMadeFromItsPrefabAndKept) {
    ASSERT_TRUE(loadScene("Splash"));
    GameManager& fromScene = GameManager::Instance(scene());
    EXPECT_EQ(fromScene.gameObject().name(), "GameManager");
    // The count is taken after Instance() has run, so a second manager made by that call would
    // show up as 2.
    EXPECT_EQ(scene().findObjectsOfType<GameManager>().size(), 1u) << "StartUp made it once";
    EXPECT_EQ(&GameManager::Instance(scene()), &fromScene);

    // Tables from the prefab; the character count follows the list, empty entries included.
    EXPECT_EQ(fromScene.maxLevelRamp, 4);
    EXPECT_EQ(fromScene.maxLevelGT, 6);
    EXPECT_EQ(fromScene.maxCharacter, 3);
    EXPECT_EQ(fromScene.listPrinceCharacter, (std::vector<int>{0, 1500, 3000}));
    EXPECT_EQ(fromScene.listCharacterMenu[1]->name(), "Char1");
    // The third entry is empty yet counted, which is why maxCharacter is 3 with a null at index 2.
    // Code that walks the list must test each entry.
    EXPECT_FALSE(fromScene.listCharacterMenu[2]);

    engine->scenes().load("Menu");
    frame();
    EXPECT_EQ(&GameManager::Instance(scene()), &fromScene) << "survives scene loads";
    EXPECT_TRUE(fromScene.listCharacterMenu[1]) << "its character models go with it";

    // Gone: the next call makes a new one from the same tables.
    scene().destroyImmediate(fromScene.gameObject());
    // From here fromScene refers to a destroyed object, so the remaining checks go through made.
    GameManager& made = GameManager::Instance(scene());
    EXPECT_EQ(made.maxLevelGT, 6);
    EXPECT_FALSE(made.loadRemoveConfigSuccess);
    engine->scenes().load("Garage");
    frame();
    EXPECT_EQ(&GameManager::Instance(scene()), &made);
}

TEST_F(GameManagerTest, AnySceneStartedDirectlyHasTheTables) {
    for (const char* name : {"GT", "Garage", "Menu"}) {
        SCOPED_TRACE(name);
        relaunch();
        ASSERT_TRUE(loadScene(name));
        auto managers = scene().findObjectsOfType<GameManager>();
        ASSERT_EQ(managers.size(), 1u);
        EXPECT_EQ(managers[0]->maxLevelGT, 6);
        EXPECT_EQ(managers[0]->maxCharacter, 3);
    }
}

TEST_F(GameManagerTest, FirstFrameMarksTheGameAsOpened) {
    ASSERT_TRUE(loadScene("Garage"));
    GameManager::Instance(scene());
    // Making the manager does not write the key. It appears only once a frame has run.
    EXPECT_FALSE(prefs().hasKey("FirstOpen"));
    frame();
    EXPECT_EQ(prefs().getInt("FirstOpen", 0), 1);
    EXPECT_EQ(engine->device().targetFrameRate(), 50);
}

TEST_F(GameManagerTest, LogEventRecordsNameSceneAndTime) {
    ASSERT_TRUE(loadScene("Garage"));
    // Moves the clock to 1.0 so that the recorded time can be told from a default of zero.
    run(1.0);
    GameManager::Instance(scene()).LogEvent("Select_Garage");
    const auto& events = engine->analytics().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Select_Garage");
    EXPECT_EQ(events[0].scene, "Garage");
    EXPECT_NEAR(events[0].time, 1.0, 1e-6);
    EXPECT_EQ(engine->analytics().filePath(), engine->device().dataPath("analytics.jsonl"));
}

TEST_F(GameManagerTest, LoadSceneOfAnUnknownNameKeepsTheCurrentScene) {
    ASSERT_TRUE(loadScene("Garage"));
    GameManager& gm = GameManager::Instance(scene());
    gm.LoadScene("NoSuchScene");
    frame();
    EXPECT_EQ(scene().name(), "Garage");
    EXPECT_TRUE(engine->resources().contentErrors().empty());
    // A known name must still load after the refused one.
    gm.LoadScene("Menu");
    frame();
    EXPECT_EQ(scene().name(), "Menu");
}

}  // namespace
