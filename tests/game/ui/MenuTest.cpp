// The main menu on the game's own canvas prefab: the two level ladders with their locks,
// stars and progress labels, level starts and the clicks that must not start one, the
// options, the rate button and the fade.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/ui/FadeIn.h"
#include "game/ui/HomeMenu.h"
#include "game/ui/Menu46.h"
#include "game/ui/MenuPlinth.h"
#include "tests/game/GameTest.h"

namespace {

// The two counts differ on purpose of the checks below: a grid built from the other ladder's count
// would have the wrong number of buttons.
constexpr int kStory = 4, kRamp = 3;

// Drives the real menu prefab through a headless engine. Tests open the menu with chosen settings,
// click by path, then read back objects, stored values, analytics events and the static state in
// HomeMenu and Config. Paths are given relative to the canvas.
class MenuTest : public GameTest {
protected:
    /// The menu canvas of the game's content, with a game manager holding the level counts,
    /// after `prefs` were stored by an earlier run.
    void openMenu(const std::vector<std::pair<std::string, sl::Prefs::Value>>& stored = {}) {
        // A test may call this several times. The old engine is destroyed first, so it no longer
        // holds prefs.db when the new one opens the same file; values stored by the earlier call
        // can still be there.
        engine.reset();
        sl::EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.dataDir = dataDir;
        o.headless = true;
        engine = std::make_unique<sl::Engine>(o);
        engine->setPrefs(sl::Prefs::open(engine->device().dataPath("prefs.db")));
        ui = &engine->addSystem(std::make_unique<sl::UiSystem>(*engine));
        engine->addSystem(std::make_unique<sl::TweenSystem>(*engine));
        // Settings and level counts have to be in place before the prefab is instantiated, because
        // the menu builds its labels and grids from them.
        for (auto& [key, value] : stored) prefs().set(key, value);
        auto& gm = scene().createObject("GameManager").addComponent<GameManager>();
        gm.maxLevelGT = kStory;
        gm.maxLevelRamp = kRamp;
        auto prefab = engine->resources().load("menu/CanvasMenu");
        // The ASSERT macros leave the function with a plain return, so this helper has to be void
        // and passes its results on through ui, home and menu.
        ASSERT_TRUE(prefab);
        sl::GameObject& canvas = sl::instantiate(scene(), *prefab);
        home = canvas.getComponent<HomeMenu>();
        menu = canvas.getComponent<Menu46>();
        ASSERT_TRUE(home && menu);
        frame();
    }
    // Yields null for an unknown path. Inactive objects must be found too, since the tests inspect
    // hidden locks and grids that are not on show.
    sl::GameObject* at(const std::string& path) { return scene().findByPath("CanvasMenu/" + path); }
    // Takes hidden parents into account. A missing object also counts as not active, so a false
    // result alone does not prove that the path exists.
    bool active(const std::string& path) {
        sl::GameObject* go = at(path);
        return go && go->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        sl::GameObject* go = at(path);
        sl::Text* t = go ? go->getComponent<sl::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // True means that the control took the click, not that the game acted on it: a locked level
    // still returns true, a disabled button returns false.
    bool click(const std::string& path) { return ui->click("CanvasMenu/" + path); }
    // The index is zero-based as in the stored settings; the number shown on the button is one
    // higher.
    std::string level(bool story, int i) {
        return std::string(story ? "SelectLevelGT" : "SelectLevelMega") + "/Grid/BtLevel" + std::to_string(i);
    }
    bool logged(const std::string& name) {
        const auto& ev = engine->analytics().events();
        return std::any_of(ev.begin(), ev.end(), [&](const sl::AnalyticsEvent& e) { return e.name == name; });
    }
    int stored(const std::string& key, int otherwise = -99) {
        auto v = prefs().get(key);
        return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : otherwise;
    }

    sl::UiSystem* ui = nullptr;
    HomeMenu* home = nullptr;
    Menu46* menu = nullptr;
};

// SeriesText shows the unlock value plus one, held at the count: 0 of 4 gives 1/4, while 3 and 4
// both give 4/4. Beyond the count it returns an empty string, which the menu treats as leaving the
// label alone.
TEST_F(MenuTest, SeriesLabelFollowsTheUnlockValueAndKeepsItsTextPastTheCount) {
    struct Case {
        int unlock, count;
        const char* label;
    };
    const Case cases[] = {{0, 4, "SERIES\n1/4"}, {1, 4, "SERIES\n2/4"}, {3, 4, "SERIES\n4/4"},
                          {4, 4, "SERIES\n4/4"}, {5, 4, ""}, {0, 0, "SERIES\n0/0"}};
    for (const Case& c : cases)
        EXPECT_EQ(HomeMenu::SeriesText(c.unlock, c.count), c.label) << c.unlock << " of " << c.count;

    // The story value is 9 against 4 levels, so the text from the prefab remains. The ramp value 1
    // of 3 gives 2/3 in the same menu, which shows that the ladders are handled separately.
    openMenu({{"UnlockLevelGT", kStory + 5}, {"UnlockLevelMegramp", 1}});
    EXPECT_EQ(text("SelectLevelMega/TextLevelRamp"), "SERIES\n2/3");
    EXPECT_EQ(text("SelectLevelGT/TextLevelGT"), "SERIES\n1/1") << "past the count: the label keeps its text";
}

TEST_F(MenuTest, GridsAreSizedFromTheLevelCountsWithLocksAndStarsByUnlockValue) {
    struct Case {
        int unlock;
        int open;  // buttons without a lock, level 0 included
    };
    // The number of open levels is the unlock value plus one, held between 1 and the level count:
    // 1 opens two levels, 9 opens four, and -3 still leaves level 0 playable.
    const Case cases[] = {{0, 1}, {1, 2}, {kStory, kStory}, {kStory + 5, kStory}, {-3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "UnlockLevelGT = " << c.unlock);
        openMenu({{"UnlockLevelGT", c.unlock}, {"StarGT", 3}, {"StarRamp", 2}});
        EXPECT_TRUE(at(level(true, kStory - 1)));
        EXPECT_FALSE(at(level(true, kStory))) << "one button per level";
        EXPECT_TRUE(at(level(false, kRamp - 1)));
        EXPECT_FALSE(at(level(false, kRamp)));
        ASSERT_EQ(home->LockLevelGT.size(), size_t(kStory - 1)) << "level 0 has no lock";
        EXPECT_EQ(text(level(true, 0) + "/Number"), "1");
        EXPECT_EQ(text(level(true, 3) + "/Number"), "4");
        // The first button has a Lock object like the others, but it must be switched off whatever
        // the unlock value is.
        EXPECT_FALSE(at(level(true, 0) + "/Lock")->activeSelf());
        for (int i = 1; i < kStory; ++i) {
            bool open = i < c.open;
            EXPECT_EQ(at(level(true, i) + "/Lock")->activeSelf(), !open) << "level " << i;
            // The single stored StarGT value appears on all open story levels, and locked ones
            // show an empty label.
            EXPECT_EQ(text(level(true, i) + "/Stars"), open ? "3/3" : "") << "level " << i;
        }
        // The ramp ladder is untouched by the story value.
        EXPECT_TRUE(at(level(false, 1) + "/Lock")->activeSelf());
    }
}

TEST_F(MenuTest, EachLevelButtonShowsItsBestTimeAndMedal) {
    // Drops earlier log lines, so the key names searched for below can come only from this opening
    // of the menu.
    sl::Log::clearLines();
    openMenu({{"UnlockLevelGT", 3},
              {"BestTimeGT0", 13.0f}, {"MedalGT0", 3},
              {"BestTimeGT1", 15.5f}, {"MedalGT1", 1},
              {"BestTimeGT2", -4.0f}, {"MedalGT2", 12},  // damage: clamped, named in the log
              {"BestTimeMega1", 41.25f}, {"MedalMega1", 2}});
    struct Case {
        bool story;
        int level;
        const char* best;
        int medal;  // 0: no icon
    };
    // Level 2 carries the damaged values: a time of -4 is shown as no time, and medal 12 is
    // brought down to 3. Story level 3 and ramp level 0 have nothing stored and show neither time
    // nor icon.
    const Case cases[] = {{true, 0, "13.00 s", 3}, {true, 1, "15.50 s", 1}, {true, 2, "", 3},
                          {true, 3, "", 0},         {false, 0, "", 0},        {false, 1, "41.25 s", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(level(c.story, c.level));
        EXPECT_EQ(text(level(c.story, c.level) + "/Best"), c.best);
        sl::GameObject* medal = at(level(c.story, c.level) + "/Medal");
        ASSERT_TRUE(medal);
        EXPECT_EQ(medal->activeSelf(), c.medal != 0);
        if (c.medal) {
            EXPECT_EQ(medal->getComponent<sl::UiImage>()->getColor(), HomeMenu::MedalColor(c.medal));
        }
    }
    // The loop compares icons with MedalColor itself, so it would also pass if all medals looked
    // alike. These two checks rule that out for neighbouring ranks.
    EXPECT_NE(HomeMenu::MedalColor(3), HomeMenu::MedalColor(2));
    EXPECT_NE(HomeMenu::MedalColor(2), HomeMenu::MedalColor(1));
    bool namedTime = false, namedMedal = false;
    for (const auto& line : sl::Log::lines()) {
        namedTime |= line.find("'BestTimeGT2'") != std::string::npos;
        namedMedal |= line.find("'MedalGT2'") != std::string::npos;
    }
    EXPECT_TRUE(namedTime && namedMedal);
}

TEST_F(MenuTest, LockedLevelAnswersLevelLockAndStoresNothing) {
    // An unlock value of 1 opens levels 0 and 1, which makes level 2 the first locked one.
    openMenu({{"UnlockLevelGT", 1}});
    ASSERT_TRUE(click("uiMenu/BtStory"));
    EXPECT_TRUE(active("SelectLevelGT"));
    EXPECT_EQ(menu->StepDraw, "SelectLevelGT");
    ASSERT_TRUE(click(level(true, 2)));
    EXPECT_EQ(engine->device().lastToast(), "Level Lock");
    // The fallback value shows that the key was never written, which a stored 0 would not.
    EXPECT_EQ(stored("CurrentLevelGT"), -99);
    EXPECT_FALSE(HomeMenu::LoadPending());
    EXPECT_FALSE(active("Loading"));
}

TEST_F(MenuTest, UnlockedLevelStoresTheChoiceAndLoadsItsSceneInTheBackground) {
    struct Case {
        bool story;
        const char* grid;
        const char* event;
        const char* current;
        const char* win;
    };
    const Case cases[] = {
        {true, "uiMenu/BtStory", "Level_StoryMode_Select_2", "CurrentLevelGT", "WinLevelGT"},
        {false, "uiMenu/BtFreeMode", "Level_Freemode_Select_2", "CurrentLevelMegaramp", "WinLevelMega"}};
    // The second pass opens a new menu after the first left a load pending. It can start its own
    // level only if that old load no longer counts once its engine is gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // A win earlier left the next-level start pending: choosing a level drops it.
        openMenu({{"UnlockLevelGT", 2}, {"UnlockLevelMegramp", 2}, {"WinLevelGT", 1}, {"WinLevelMega", 1}});
        ASSERT_TRUE(click(c.grid));
        EXPECT_TRUE(logged(c.story ? "Select_Storymode" : "Select_FreeMode"));
        ASSERT_TRUE(click(level(c.story, 2)));
        EXPECT_TRUE(logged(c.event));
        EXPECT_EQ(stored(c.current), 2);
        // Matters for what opens next: with the flag still at 1, StoryModeManager::LevelToOpen
        // would take the unlocked level and ignore the chosen one.
        EXPECT_EQ(stored(c.win), 0);
        EXPECT_EQ(Config::GAMEMODE, c.story ? GameMode::StoryMode : GameMode::FreeMode);
        EXPECT_TRUE(active("Loading"));
        EXPECT_TRUE(HomeMenu::LoadPending());
        ASSERT_TRUE(HomeMenu::loadingLevel);
        // Both ladders store their choice under separate keys and load separate scenes, so the
        // scene name confirms that the right ladder was started.
        EXPECT_EQ(HomeMenu::loadingLevel->sceneName(), c.story ? "GT" : "FreeMode");
    }
}

TEST_F(MenuTest, ClicksWhileALoadIsPendingOrOutsideTheLevelSelectAreDropped) {
    openMenu({{"UnlockLevelGT", 3}});
    // Outside the level select: nothing starts and no overlay stays up.
    home->LoadLevelsGT(1);
    EXPECT_EQ(stored("CurrentLevelGT"), -99);
    EXPECT_FALSE(active("Loading"));
    EXPECT_FALSE(HomeMenu::LoadPending());

    ASSERT_TRUE(click("uiMenu/BtStory"));
    ASSERT_TRUE(click(level(true, 1)));
    // Keeps the handle of the first load. Comparing it after the later clicks shows that no second
    // load replaced it.
    auto first = HomeMenu::loadingLevel;
    ASSERT_TRUE(first);
    // A double click, and a click on another level, change nothing.
    EXPECT_TRUE(click(level(true, 1)));
    EXPECT_TRUE(click(level(true, 3)));
    EXPECT_EQ(HomeMenu::loadingLevel, first);
    EXPECT_EQ(stored("CurrentLevelGT"), 1);
    // The rfind call with position 0 is a prefix test, so a start of any story level counts. Three
    // clicks must leave exactly one such event.
    EXPECT_EQ(std::count_if(engine->analytics().events().begin(), engine->analytics().events().end(),
                            [](const sl::AnalyticsEvent& e) { return e.name.rfind("Level_StoryMode_Select_", 0) == 0; }),
              1);
}

TEST_F(MenuTest, BackLeavesTheGridAndLevelButtonsNoLongerStartLevels) {
    openMenu();
    ASSERT_TRUE(click("uiMenu/BtFreeMode"));
    EXPECT_TRUE(active("SelectLevelMega"));
    EXPECT_TRUE(active("ImageBG"));
    EXPECT_TRUE(active("BtnBack"));
    EXPECT_FALSE(active("BtnSetting"));
    EXPECT_FALSE(active("AvtUser"));
    ASSERT_TRUE(click("BtnBack"));
    EXPECT_EQ(menu->StepDraw, "Menu");
    EXPECT_TRUE(active("uiMenu"));
    EXPECT_FALSE(active("SelectLevelMega"));
    EXPECT_FALSE(active("ImageBG"));
    EXPECT_TRUE(active("AvtUser"));
    EXPECT_EQ(home->StatusMenu, STATUSMENU::HomeMenu);
    // Calls the handler directly because the hidden button can't be clicked. Level 0 is open on
    // any install, so a lock can't be the reason that nothing loads; it must be the menu state.
    home->LoadLevelsMegaramp(0);
    EXPECT_FALSE(HomeMenu::LoadPending());
}

TEST_F(MenuTest, OptionsAreStoredAndObeyedAtOnce) {
    openMenu({{"Coin", 250}});
    EXPECT_EQ(text("AvtUser/TextCoin"), "250");
    ASSERT_TRUE(click("BtnSetting"));
    EXPECT_TRUE(active("uiOption"));
    EXPECT_FALSE(active("uiMenu"));
    struct Case {
        const char* toggle;
        const char* key;
        bool (*config)();
    };
    // The lambdas capture nothing and so convert to plain function pointers. They read Config anew
    // on each call, which lets the loop compare the value before and after a click.
    const Case cases[] = {{"uiOption/OptSound", "muteall", [] { return Config::muteAll; }},
                          {"uiOption/OptLefthand", "lefthand", [] { return Config::leftHand; }},
                          {"uiOption/OptGreenBlood", "greenblood", [] { return Config::greenBlood; }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The starting value is read instead of assumed. Two clicks per toggle check both
        // directions and leave the setting as it was found for the steps that follow.
        bool before = c.config();
        ASSERT_EQ(at(c.toggle)->getComponent<sl::Toggle>()->isOn, before) << "shows the setting";
        ASSERT_TRUE(click(c.toggle));
        EXPECT_EQ(c.config(), !before);
        EXPECT_EQ(stored(c.key), before ? 0 : 1);
        ASSERT_TRUE(click(c.toggle));
        EXPECT_EQ(c.config(), before);
        EXPECT_EQ(stored(c.key), before ? 1 : 0);
    }
    ASSERT_TRUE(click("uiOption/OptSound"));
    EXPECT_TRUE(sl::AudioListener::paused()) << "mute all pauses every sound at once";
    // Plays a trip to the background and back. Audio is resumed by hand in between, so the pause
    // seen afterwards must have been set again by the menu.
    menu->onApplicationPause(true);
    sl::AudioListener::setPaused(false);  // the platform resumed audio on the way back
    menu->onApplicationPause(false);
    EXPECT_TRUE(sl::AudioListener::paused()) << "and keeps it paused after the background";
    ASSERT_TRUE(click("uiOption/OptSound"));
    EXPECT_FALSE(sl::AudioListener::paused());

    ASSERT_TRUE(click("uiOption/BtAdsUnpersonalised"));
    EXPECT_EQ(Config::AdUnpersonalised, 1);
    EXPECT_EQ(stored("adunpersonalised"), 1);
    EXPECT_EQ(menu->StepDraw, "Menu");
    // Choosing an ad option closes the options and returns to the menu, so they must be opened
    // again to reach the second button.
    ASSERT_TRUE(click("BtnSetting"));
    ASSERT_TRUE(click("uiOption/BtAdsPersonalised"));
    EXPECT_EQ(stored("adunpersonalised"), 0);

    // The stored settings are what the next launch reads.
    relaunch();
    EXPECT_EQ(stored("lefthand"), Config::leftHand ? 1 : 0);
}

TEST_F(MenuTest, RatingStoresOnceOpensTheStorePageAndDisablesTheButton) {
    openMenu();
    engine->device().setPlatform(sl::PlatformKind::Android);
    // Keeps the test from opening a real page, while the device still records the address that was
    // asked for.
    engine->device().setOpenUrlEnabled(false);
    // With the options open the rate button is reachable, so the click refused further down fails
    // because the button is disabled and not because it is hidden.
    ASSERT_TRUE(click("BtnSetting"));
    auto* rate = at("uiOption/BtRate")->getComponent<sl::Button>();
    EXPECT_TRUE(rate->interactable);
    menu->onClickQuitRate();
    EXPECT_EQ(stored("already_rate"), 1);
    EXPECT_EQ(engine->device().lastOpenedUrl(), "market://details?id=com.stuntline.game");
    EXPECT_FALSE(rate->interactable);
    EXPECT_FALSE(click("uiOption/BtRate")) << "disabled from then on";
    // Any value other than 1 works as a marker: if the second rating wrote to the store, the 7
    // would turn back into 1.
    prefs().set("already_rate", sl::Prefs::Value(7));  // a second rating writes nothing more
    menu->onClickQuitRate();
    EXPECT_EQ(stored("already_rate"), 7);
    EXPECT_EQ(engine->device().lastOpenedUrl(), "market://details?id=com.stuntline.game");

    // On the desktop there is no store app: the link is shown.
    engine->device().setPlatform(sl::PlatformKind::Desktop);
    menu->onClickQuitRate();
    EXPECT_NE(engine->device().lastToast().find("market://details?id=com.stuntline.game"), std::string::npos);
}

TEST_F(MenuTest, FreeModeSetsItsModeAfterAStoryVisit) {
    openMenu();
    home->StoryMode();
    EXPECT_EQ(Config::GAMEMODE, GameMode::StoryMode);
    EXPECT_EQ(home->StatusMenu, STATUSMENU::Selectlevels);
    // Config::GAMEMODE outlives the engine, so the new menu starts with StoryMode still set and
    // FreeMode has to overwrite it.
    openMenu();
    home->FreeMode();
    EXPECT_EQ(Config::GAMEMODE, GameMode::FreeMode);
    EXPECT_TRUE(logged("Select_FreeMode"));
}

TEST_F(MenuTest, FadeGoesBlackHoldsAndClears) {
    // The fade needs no menu, so a plain engine is enough and the image is driven by FadeIn alone.
    launch();
    auto& go = scene().createObject("Fade");
    auto& img = go.addComponent<sl::UiImage>();
    auto& fade = go.addComponent<FadeIn>();
    fade.img = &img;
    struct Sample {
        double at;
        int step;
        float alpha;
    };
    // Default speed 2: black after 0.5 s, held 0.1 s, clear after another 0.5 s.
    const Sample samples[] = {{0.24, 0, 0.48f}, {0.52, 1, 1}, {0.8, 2, 0.6f}, {1.3, 3, 0}, {2, 3, 0}};
    double t = 0;
    for (const Sample& s : samples) {
        // Sample times are absolute, so this runs just the time since the previous one.
        run(s.at - t);
        t = s.at;
        EXPECT_EQ(fade.step, s.step) << "at " << s.at;
        EXPECT_NEAR(img.color.a, s.alpha, 0.05f) << "at " << s.at;
    }
}

TEST_F(MenuTest, DesktopShowsEachToastForAWhileAndPhonesLeaveItToThePlatform) {
    openMenu();
    auto prefab = engine->resources().load("ClicButton");
    ASSERT_TRUE(prefab);
    sl::GameObject& third = sl::instantiate(scene(), *prefab);
    sl::Transform* panel = third.transform().find("Toast");
    ASSERT_TRUE(panel);
    // Gives the panel a frame to settle before any toast, so the check that follows sees its
    // resting state.
    frame();
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // The level select must be open first, because outside it LoadLevelsGT drops the call before
    // any toast appears.
    ASSERT_TRUE(click("uiMenu/BtStory"));
    home->LoadLevelsGT(3);  // locked on a fresh install
    frame();
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(panel->find("Text")->gameObject().getComponent<sl::Text>()->text, "Level Lock");
    // Runs just past the display time, so a panel that stayed up longer would be caught here.
    run(2.6);
    EXPECT_FALSE(panel->gameObject().activeSelf()) << "gone after 2.5 s";

    engine->device().setPlatform(sl::PlatformKind::Android);
    // The same locked level asks for the same toast again, so the platform is the one difference
    // from the case above.
    home->LoadLevelsGT(3);
    frame();
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(MenuTest, PlinthShowsTheSelectedCharacterAndAStoredChoicePastTheListIsClamped) {
    struct Case {
        int stored;
        const char* figure;
    };
    // The stored id is an index into the list filled below: 1 is Lena, 9 is held at the last index
    // 3 and gives Aya, and -2 is held at 0 and gives Jack.
    const Case cases[] = {{1, "Lena"}, {0, "Jack"}, {9, "Aya"}, {-2, "Jack"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        openMenu({{"char-id", c.stored}});
        GameManager& gm = GameManager::Instance(scene());
        // This is the manager that openMenu created. Its list is emptied first, so the indices
        // match the four names added here.
        gm.listCharacterMenu.clear();
        for (const char* name : {"Jack", "Lena", "Marco", "Aya"}) {
            sl::GameObject& model = scene().createObject(name);
            model.setActive(false);
            gm.listCharacterMenu.emplace_back(&model);
        }
        gm.maxCharacter = 4;
        sl::GameObject& plinth = scene().createObject("Plinth");
        // Kept inactive until Spawn is set, so the plinth starts with its field filled. The figure
        // is expected as soon as the object is activated, without a frame in between.
        plinth.setActive(false);
        auto& p = plinth.addComponent<MenuPlinth>();
        p.Spawn = &scene().createObject("Top", &plinth.transform()).transform();
        plinth.setActive(true);
        ASSERT_TRUE(p.figure());
        // The suffix shows that the plinth displays a copy and not the listed model itself.
        EXPECT_EQ(p.figure()->name(), std::string(c.figure) + "(Clone)");
        // The listed models are inactive, so the copy has to be switched on explicitly to be seen.
        EXPECT_TRUE(p.figure()->activeInHierarchy());
        EXPECT_EQ(p.figure()->transform().parent(), p.Spawn.get());
    }
}

}  // namespace
