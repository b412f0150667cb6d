// The control manager: which input source it drives and when, the steering widgets it hides
// for the scheme, the back key by step, and the application being sent to the background.
#include "tests/game/GameTest.h"

#include "engine/audio/AudioListener.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/scene/Scene.h"
#include "game/controls/GuiPadHorizontale.h"
#include "game/controls/GuiSteerWheel.h"
#include "game/controls/InputClavier.h"
#include "game/controls/InputTactil.h"
#include "game/controls/ManageGUI.h"
#include "game/controls/PlayerMove.h"
#include "game/core/ControlManager.h"
#include "game/core/Fps.h"

namespace {

// Puts a ControlManager on one object with InputTactil, InputClavier and PlayerMove, and checks
// its effect on the controls, Config::Step, audio and time. The tests steer it through shared
// state: Config fields, the device platform, axis overrides and the escape flag, which the polling
// hook copies into the engine's input. Settings that affect the choice of source or widgets are
// made before build(), and build() runs no frame, so a test calls frame() itself when it needs the
// manager to start or update.
struct ControlManagerTest : GameTest {
    ControlManagerTest() {
        launch();
        sl::Log::setQuiet(true);
        engine->pollInput = [this](float) { engine->input().setKey("escape", escape); };
    }
    ~ControlManagerTest() override { sl::Log::setQuiet(false); }

    /// The on-screen controls root, and the manager with both sources and the dispatcher.
    ControlManager& build() {
        controls = &scene().createObject("AllControl");
        Config::AllControl = controls;
        sl::GameObject& go = scene().createObject("ControlManager");
        go.addComponent<InputTactil>();
        go.addComponent<InputClavier>();
        go.addComponent<PlayerMove>();
        // The manager is added last, so both sources and the dispatcher are already on the object
        // when it is created.
        return go.addComponent<ControlManager>();
    }
    // One frame sees the key down and the next sees it up. Without the second frame the key would
    // still be held at the next call, which would then not be a new press.
    void pressEscape() {
        escape = true;
        frame();
        escape = false;
        frame();
    }

    sl::GameObject* controls = nullptr;
    bool escape = false;
};

TEST_F(ControlManagerTest, PicksTheTouchSourceOnPhonesAndInTouchMode) {
    struct Case {
        sl::PlatformKind platform;
        bool mouseAsFinger;
        bool touch;
    };
    const Case cases[] = {
        {sl::PlatformKind::Desktop, false, false},
        {sl::PlatformKind::Desktop, true, true},
        {sl::PlatformKind::Android, false, true},
    };
    for (const Case& c : cases) {
        // Doubling the platform number leaves room for the flag as 0 or 1, so each pair gets its
        // own trace number.
        SCOPED_TRACE(int(c.platform) * 2 + c.mouseAsFinger);
        relaunch();
        engine->device().setPlatform(c.platform);
        engine->input().setEmulateTouchWithMouse(c.mouseAsFinger);
        ControlManager& manager = build();
        // The pad hangs below the controls root and exists before the first frame, in which its
        // graphics are expected to be switched on or off.
        auto& pad = scene().createObject("Pad", &controls->transform()).addComponent<sl::ScreenOverlayImage>();
        frame();
        EXPECT_EQ(pad.enabled(), c.touch) << "touch graphics are drawn only when touch drives";
        EXPECT_EQ(bool(manager.inTactil), c.touch);
        EXPECT_EQ(bool(manager.inClavier), !c.touch);
        EXPECT_TRUE(manager.playerMove);
    }
}

TEST_F(ControlManagerTest, FeedsTheDispatcherOnlyWhileTheControlsAreShown) {
    build();
    frame();
    Config::Step = Config::stepInGameButNotReady;
    // The throttle stays pressed through both halves, so showing the controls is the only change
    // between them: half a second hidden does nothing, then one visible frame starts play.
    engine->input().setAxisOverride("Vertical", 1);

    controls->setActive(false);
    run(0.5);
    EXPECT_EQ(Config::Step, Config::stepInGameButNotReady) << "hidden controls: no input";

    controls->setActive(true);
    frame();
    EXPECT_EQ(Config::Step, Config::stepInGame) << "the first throttle starts play";
}

TEST_F(ControlManagerTest, HidesTheSteeringWidgetsTheSchemeDoesNotUse) {
    struct Case {
        int padMode;
        bool buttons, wheel;
    };
    // Mode 0 uses neither widget, mode 1 keeps the buttons and mode 2 keeps the wheel.
    for (Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}}) {
        SCOPED_TRACE(c.padMode);
        relaunch();
        Config::PadMode = c.padMode;
        sl::GameObject& gui = scene().createObject("GUI");
        sl::GameObject& buttons = scene().createObject("Buttons", &gui.transform());
        sl::GameObject& wheel = scene().createObject("Wheel", &gui.transform());
        auto& layout = gui.addComponent<ManageGUI>();
        layout.guiRightPad = &buttons.addComponent<sl::ScreenOverlayImage>();
        layout.padRightPad = &buttons.addComponent<GuiPadHorizontale>();
        layout.guiSteerPad = &wheel.addComponent<sl::ScreenOverlayImage>();
        layout.padSteerPad = &wheel.addComponent<GuiSteerWheel>();
        // The layout is handed over through this global, so it is set, like PadMode, before the
        // manager is built.
        Config::MyGUI = &layout;
        build();
        frame();
        EXPECT_EQ(buttons.activeSelf(), c.buttons);
        EXPECT_EQ(wheel.activeSelf(), c.wheel);
    }
}

TEST_F(ControlManagerTest, BackKeyActsByStep) {
    sl::GameObject& watch = scene().createObject("Fps");
    Fps& fps = watch.addComponent<Fps>();
    build();
    frame();
    struct Case {
        int step;
        int after;
    };
    const Case cases[] = {
        {Config::stepPauseLowFps, Config::stepInGameButNotReady},  // closes the low-fps panel
        {Config::stepFin, Config::stepFin},
        {Config::stepFinFailed, Config::stepFinFailed},
        {Config::stepWinMission, Config::stepWinMission},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The low-fps state is more than a step number, so it is entered through its dialog. The
        // checks after the loop then expect running time and visible controls.
        if (c.step == Config::stepPauseLowFps)
            fps.ShowCheckFpsDialog();
        else
            Config::Step = c.step;
        pressEscape();
        EXPECT_EQ(Config::Step, c.after);
    }
    EXPECT_EQ(engine->time().timeScale(), 1) << "leaving the low-fps state restarts time";
    EXPECT_TRUE(controls->activeSelf());
}

TEST_F(ControlManagerTest, CreationResumesAudioUnlessMutedAndHidesTheMenuCanvas) {
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted);
        relaunch();
        Config::muteAll = muted;
        // Audio starts out paused, so the unmuted case has to resume it and the muted case has to
        // leave it. No frame follows build(), which ties both results to creation alone.
        sl::AudioListener::setPaused(true);
        sl::GameObject& menu = scene().createObject("CanvasMenu");
        build();
        EXPECT_EQ(sl::AudioListener::paused(), muted);
        EXPECT_FALSE(menu.activeSelf());
    }
}

TEST_F(ControlManagerTest, BackgroundUnderTheOpenPauseKeepsAudioPaused) {
    build();
    frame();
    Config::Step = Config::stepPause;
    // Audio is set running by hand, so the pause seen afterwards can only come from the
    // applicationPause() call.
    sl::AudioListener::setPaused(false);
    scene().applicationPause(false);  // back in front: whatever resumed it, it stays paused
    EXPECT_TRUE(sl::AudioListener::paused());

    // The second half goes the other way, into the background during play, and the step must
    // survive when there is no dialog to open.
    Config::Step = Config::stepInGame;
    sl::AudioListener::setPaused(false);
    scene().applicationPause(true);  // no pause dialog in the scene: nothing to open
    EXPECT_EQ(Config::Step, Config::stepInGame);
}

}  // namespace
