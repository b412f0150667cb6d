// The frame-rate watch: which slow seconds count, when it fires, what the low-frame-rate state
// freezes, the two answers, and the stored count that retires it.
#include "tests/game/GameTest.h"

#include "engine/audio/AudioListener.h"
#include "engine/content/Registry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/core/Fps.h"
#include "game/core/ManageQuality.h"
#include "game/core/StoredKeys.h"

namespace {

struct FpsTest : GameTest {
    FpsTest() {
        launch();
        sl::Log::setQuiet(true);
        build();
    }
    ~FpsTest() override { sl::Log::setQuiet(false); }

    /// The watch's objects in the current scene: camera, controls, panel and "Fps".
    void build() {
        sl::GameObject& cam = scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<sl::Camera>();
        controls = &scene().createObject("AllControl");
        Config::AllControl = controls;
        panel = &scene().createObject("PauseLowFpsUI");
        panel->setActive(false);
        sl::GameObject& go = scene().createObject("Fps");
        quality = &go.addComponent<ManageQuality>();
        fps = &go.addComponent<Fps>();
        fps->PauseLowFpsUI = panel;
    }

    /// Frames at `rate` per second for `seconds` of real time.
    void runAt(float rate, double seconds) {
        for (int i = 0, n = int(seconds * rate + 0.5); i < n; ++i) frame(1.0f / rate);
    }
    bool fired() const { return Config::Step == Config::stepPauseLowFps; }

    sl::Camera* camera = nullptr;
    sl::GameObject* controls = nullptr;
    sl::GameObject* panel = nullptr;
    ManageQuality* quality = nullptr;
    Fps* fps = nullptr;
};

TEST_F(FpsTest, FiresOnTheEleventhSlowSecondOfPlayOnly) {
    struct Case {
        const char* what;
        float rate;
        int step;
        int quality;
        bool armed;
        bool fires;
    };
    const Case cases[] = {
        {"20 fps in play", 20, Config::stepInGame, 0, true, true},
        {"24 fps at high quality", 24, Config::stepInGame, 1, true, true},
        {"26 fps counts 25: not slow", 26, Config::stepInGame, 0, true, false},
        {"waiting for the first input", 20, Config::stepInGameButNotReady, 0, true, false},
        {"paused", 20, Config::stepPause, 0, true, false},
        {"already at the lowest quality", 20, Config::stepInGame, -1, true, false},
        {"disarmed", 20, Config::stepInGame, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        relaunch();
        build();
        Config::Step = c.step;
        Config::Quality = c.quality;
        Config::checkLowFps = c.armed;
        const int storedBefore = StoredKeys::checklowfps.read(prefs());
        runAt(c.rate, 10.8);
        EXPECT_FALSE(fired()) << "not within the first ten seconds";
        runAt(c.rate, 4);
        EXPECT_EQ(fired(), c.fires);
        EXPECT_EQ(StoredKeys::checklowfps.read(prefs()) - storedBefore, c.fires ? 1 : 0);
    }
}

TEST_F(FpsTest, SlowSecondsNeedNotFollowEachOther) {
    Config::Step = Config::stepInGame;
    // Frame times that add up to whole seconds exactly, so each second of frames below is one
    // second of the watch: 16 frames a second is slow, 32 is not.
    frame(1.0f / 16);  // the watch starts
    auto second = [&](int rate) { runAt(float(rate), 1); };
    for (int i = 0; i < 10; ++i) {
        second(16);
        second(32);
        second(32);
    }
    EXPECT_EQ(fps->countLowFps, 10);
    EXPECT_FALSE(fired());
    second(32);
    EXPECT_FALSE(fired());
    second(16);
    EXPECT_TRUE(fired()) << "the eleventh slow second, thirty-two seconds in";
}

TEST_F(FpsTest, LowFrameRateStateFreezesTheGameAndShowsThePanel) {
    Config::Step = Config::stepInGame;
    runAt(20, 11.5);
    ASSERT_TRUE(fired());
    EXPECT_FALSE(Config::checkLowFps);
    EXPECT_EQ(StoredKeys::checklowfps.read(prefs()), 1);
    EXPECT_FALSE(prefs().hasUnsavedChanges()) << "the count is saved at once";
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(sl::AudioListener::paused());
    EXPECT_EQ(engine->time().timeScale(), 0);

    // Frames go on under the panel, and the watch does not fire again.
    runAt(20, 15);
    EXPECT_EQ(StoredKeys::checklowfps.read(prefs()), 1);
}

TEST_F(FpsTest, EitherAnswerResumesAndOnlyOneLowersTheGraphicsForThisRun) {
    struct Case {
        const char* answer;
        bool muteAll;
        int quality;  // Config::Quality after the answer
        float farClip;
    };
    const Case cases[] = {
        {"onClick_FpsIncreasePerf", false, -1, 500},
        {"onClick_FpsNo", false, 1, 1300},
        {"onClick_FpsNo", true, 1, 1300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.muteAll ? " muted" : ""));
        relaunch();
        prefs().setInt(StoredKeys::quality.name(), 1);
        Config::Quality = 1;
        Config::muteAll = c.muteAll;
        build();
        Config::Step = Config::stepInGame;
        runAt(20, 11.5);
        ASSERT_TRUE(fired());

        // By name, as the panel's buttons call it.
        const sl::HandlerInfo* handler =
            sl::ComponentRegistry::instance().find(typeid(Fps))->handler(c.answer);
        ASSERT_NE(handler, nullptr);
        handler->call(*fps, {});
        EXPECT_EQ(Config::Step, Config::stepInGameButNotReady) << "play resumes with the next input";
        EXPECT_TRUE(controls->activeSelf());
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(sl::AudioListener::paused(), c.muteAll);
        EXPECT_EQ(engine->time().timeScale(), 1);
        EXPECT_EQ(Config::Quality, c.quality);
        EXPECT_EQ(camera->farClip, c.farClip);
        EXPECT_EQ(StoredKeys::quality.read(prefs()), 1) << "the stored quality is never lowered";
    }
}

TEST_F(FpsTest, GivesUpForGoodOnceItHasFiredTwice) {
    prefs().setInt(StoredKeys::checklowfps.name(), 1);
    // Each scene load re-arms the watch while the stored count is below 2.
    for (bool expectFire : {true, false}) {
        SCOPED_TRACE(expectFire);
        ASSERT_TRUE(loadScene("GT"));
        build();
        EXPECT_EQ(Config::checkLowFps, expectFire);
        Config::Step = Config::stepInGame;
        runAt(20, 12);
        EXPECT_EQ(fired(), expectFire);
        fps->onClick_FpsNo();
    }
    EXPECT_EQ(StoredKeys::checklowfps.read(prefs()), 2);
}

}  // namespace
