// The story scene's level manager: which level a start opens (and the clamp of a stored index
// that points past the levels), the intro's timeline, the coin read-outs and the next level.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/missions/StoryModeManager.h"
#include "game/ui/HomeMenu.h"
#include "tests/game/GameTest.h"

namespace {

// Level indices run from 0 to 3, while the objects are named Level1 to Level4.
constexpr int kLevels = 4;

class StoryModeManagerTest : public GameTest {
protected:
    /// A story scene of kLevels inactive levels and the intro pieces, after `stored` settings.
    /// With `beforeStart`, the engine is launched and that runs first (objects of an earlier
    /// scene that are still alive).
    StoryModeManager& startStory(const std::vector<std::pair<std::string, int>>& stored,
                                 const std::function<void()>& beforeStart = {}) {
        launch();
        engine->addSystem(std::make_unique<sl::TweenSystem>(*engine));
        // Runs before the settings are written, so the values in `stored` win over anything the
        // callback saved under the same keys.
        if (beforeStart) beforeStart();
        for (auto& [key, value] : stored) prefs().set(key, sl::Prefs::Value(value));
        sl::GameObject& root = scene().createObject("StoryMode");
        root.setActive(false);  // fields first, as content sets them
        auto& m = root.addComponent<StoryModeManager>();
        for (int i = 0; i < kLevels; ++i) {
            sl::GameObject& level = scene().createObject("Level" + std::to_string(i + 1));
            // Levels start closed, so whatever activeLevels reports later was opened by the
            // manager.
            level.setActive(false);
            m.LevelGT.emplace_back(&level);
        }
        auto point = [&](const std::string& name, sl::Vec3 at) {
            sl::GameObject& go = scene().createObject(name);
            go.transform().setPosition(at);
            // The centre is just a target and stays active. The moving pieces start hidden, which
            // lets the intro test see the moment they are shown.
            go.setActive(name == "Center");
            pieces[name] = &go;
            return sl::Ref<sl::Transform>(&go.transform());
        };
        m.CenterPoin = point("Center", {400, 240, 0});
        m.Number_3a = point("3a", {-200, 240, 0});
        m.Number_3b = point("3b", {1000, 240, 0});
        m.Number_2a = point("2a", {-200, 240, 0});
        m.Number_2b = point("2b", {1000, 240, 0});
        m.Number_1a = point("1a", {-200, 240, 0});
        m.Number_1b = point("1b", {1000, 240, 0});
        m.Go_1 = point("Go1", {400, -200, 0});
        m.Go_2 = point("Go2", {400, 700, 0});
        m.a = &scene().createObject("HUD");
        m.Controller = &scene().createObject("Controls");
        m.Controller->setActive(false);
        for (const char* name : {"Coin1", "Coin2"}) {
            // The conditional in the next statement yields the member itself, not a copy, so the
            // assignment lands in TextCoin1 or TextCoin2.
            auto& t = scene().createObject(name).addComponent<sl::Text>();
            (std::string(name) == "Coin1" ? m.TextCoin1 : m.TextCoin2) = &t;
        }
        // Activation starts the manager with its fields filled in. Tests read CurrentLevel and the
        // open level right after this returns, without a frame in between, so both must be settled
        // during this call.
        root.setActive(true);
        return m;
    }
    // Returns the zero-based indices in ascending order. Comparing the whole list also catches a
    // second level left open by mistake.
    std::vector<int> activeLevels(const StoryModeManager& m) {
        std::vector<int> out;
        for (size_t i = 0; i < m.LevelGT.size(); ++i)
            if (m.LevelGT[i]->activeSelf()) out.push_back(int(i));
        return out;
    }
    // Gives -99 both for a missing key and for a value of another type; the tests store no such
    // number, so it cannot pass for a real setting.
    int stored(const std::string& key) {
        auto v = prefs().get(key);
        return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : -99;
    }

    std::map<std::string, sl::GameObject*> pieces;
};

TEST_F(StoryModeManagerTest, LevelToOpenIsTheChosenOneOrTheNextAfterAWinAndAlwaysOneThatExists) {
    struct Case {
        int win, unlock, current, count, level;
    };
    // Without a win the current index is taken, with a win the unlock value, and the result is
    // then held within 0 to count - 1. So {1, 4, 3, 4} takes 4 and ends at 3, and {0, 0, 9, 4}
    // takes 9 and also ends at 3. With a count of 0 there is no valid index and the answer is 0,
    // not -1.
    const Case cases[] = {
        {0, 0, 0, 4, 0},  {0, 3, 1, 4, 1},   // chosen in the menu
        {1, 3, 2, 4, 3},                     // after a win: the unlocked one
        {1, 4, 3, 4, 3},                     // the last level won: stays on it
        {0, 0, 9, 4, 3},  {0, 0, -2, 4, 0},  // a damaged store
        {1, -5, 0, 4, 0}, {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoryModeManager::LevelToOpen(c.win, c.unlock, c.current, c.count), c.level)
            << c.win << " " << c.unlock << " " << c.current << " of " << c.count;
}

TEST_F(StoryModeManagerTest, StartOpensOnlyTheChosenLevel) {
    // No win flag is stored, so the current index 2 is used although level 3 is already unlocked.
    StoryModeManager& m = startStory({{"CurrentLevelGT", 2}, {"UnlockLevelGT", 3}});
    EXPECT_EQ(m.CurrentLevel, 2);
    EXPECT_EQ(activeLevels(m), std::vector<int>{2});
    EXPECT_EQ(Config::storyModeManager.get(), &m);
    // The fixture left the controls inactive and the HUD object active, so after one frame both
    // flags must have been flipped by the manager.
    frame();
    EXPECT_TRUE(m.Controller->activeSelf());
    EXPECT_FALSE(m.a->activeSelf()) << "hidden during the intro";
}

TEST_F(StoryModeManagerTest, AfterAWinTheNextLevelOpensAndTheWinFlagIsCleared) {
    // The menu's HomeMenu stays registered while it lives; once it is gone the flag is
    // skipped and the save still happens.
    for (bool menuAlive : {true, false}) {
        SCOPED_TRACE(menuAlive ? "menu alive" : "menu gone");
        // Clears process-wide state left by the first pass. Otherwise its registered menu could
        // still be found in the pass that needs the menu to be gone.
        resetProcessState();
        HomeMenu* home = nullptr;
        StoryModeManager* m = &startStory({{"WinLevelGT", 1}, {"UnlockLevelGT", 3}, {"CurrentLevelGT", 2}}, [&] {
            if (!menuAlive) return;
            sl::GameObject& menu = scene().createObject("Menu");
            home = &menu.addComponent<HomeMenu>();
            // Raised by hand so that the 0 expected below proves the manager reached into the
            // living menu.
            home->StepWinGT = 1;
        });
        if (home) {
            EXPECT_EQ(home->StepWinGT, 0);
        }
        // The win makes the unlock value 3 count instead of the stored current level 2.
        EXPECT_EQ(m->CurrentLevel, 3);
        EXPECT_EQ(activeLevels(*m), std::vector<int>{3});
        EXPECT_EQ(stored("WinLevelGT"), 0);
        EXPECT_EQ(stored("CurrentLevelGT"), 3) << "the level played is the one a win counts";
        // Reading the flag again after a relaunch shows that the 0 reached the disk and did not
        // just sit in memory.
        relaunch();
        EXPECT_EQ(stored("WinLevelGT"), 0) << "saved";
    }
}

TEST_F(StoryModeManagerTest, IntroPiecesMeetInTheCentreOneSecondApartThenPlayIsReady) {
    StoryModeManager& m = startStory({});
    frame();
    // Stops just short of the 0.8 s start, and the 0.2 s run further down steps just past it, so
    // the two checks bracket the moment the pieces appear.
    run(0.7);
    for (const char* p : {"3a", "3b", "2a", "2b", "1a", "1b", "Go1", "Go2"})
        EXPECT_FALSE(pieces[p]->activeSelf()) << p << " before the intro";
    run(0.2);  // the intro starts 0.8 s after the scene
    for (const char* p : {"3a", "3b", "2a", "2b", "1a", "1b", "Go1", "Go2"})
        EXPECT_TRUE(pieces[p]->activeSelf()) << p << " shown when the intro starts";
    struct Step {
        double at;  // seconds since the scene started
        std::vector<const char*> arrived;
    };
    // The sample times lie one second apart, each shortly after a pair should have arrived. Pairs
    // leave in the order 3, 2, 1, Go.
    const Step steps[] = {{2.9, {"3a", "3b"}}, {3.9, {"2a", "2b"}}, {4.9, {"1a", "1b"}}, {5.9, {"Go1", "Go2"}}};
    // The time already spent: 0.7 s and 0.2 s of running, plus a small allowance for the first
    // single frame.
    double t = 0.92;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        EXPECT_FALSE(m.introDone());
        EXPECT_FALSE(m.a->activeSelf());
        for (const char* p : s.arrived) {
            EXPECT_TRUE(pieces[p]->activeSelf()) << p << " still on its way";
            // The pieces begin more than 400 units from the centre. Being visible and still over 1
            // unit away shows that the pair has not arrived before its turn.
            EXPECT_GT(glm::distance(pieces[p]->transform().position(), sl::Vec3(400, 240, 0)), 1.0f);
        }
        // Advances by the difference, since the sample times are absolute: 2.9 - 0.92 = 1.98 s for
        // the first step, then 1 s for the following ones.
        run(s.at - t);
        t = s.at;
        for (const char* p : s.arrived) EXPECT_FALSE(pieces[p]->activeSelf()) << p << " hides on arrival";
    }
    EXPECT_TRUE(m.introDone());
    EXPECT_TRUE(m.a->activeSelf());
}

TEST_F(StoryModeManagerTest, CoinReadOutsFollowTheStoredBalanceWithinAFrame) {
    StoryModeManager& m = startStory({{"Coin", 40}});
    frame();
    EXPECT_EQ(m.TextCoin1->text, "40");
    EXPECT_EQ(m.TextCoin2->text, "40");
    // Written straight to the store without telling the manager, so the labels can follow only if
    // it reads the balance again by itself.
    prefs().set("Coin", sl::Prefs::Value(1040));
    frame();
    EXPECT_EQ(m.TextCoin1->text, "1040");
    EXPECT_EQ(m.TextCoin2->text, "1040");
}

TEST_F(StoryModeManagerTest, NextReloadsTheStoryScene) {
    StoryModeManager& m = startStory({});
    frame();
    // Taken as a baseline, because the engine may already have counted loads before the click. The
    // new load is expected one frame after it.
    int loads = engine->scenes().loadCount();
    m.onClick_Next();
    frame();
    EXPECT_EQ(engine->scenes().loadCount(), loads + 1);
    EXPECT_EQ(scene().name(), "GT");
}

}  // namespace
