// SDL events through the event pump's neutral events and the input feed into Input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/EventPump.h"

namespace sl {
namespace {

// Drives SDL events through a headless input path and checks what a game would read. The helpers
// build raw SDL events, frame() has the pump translate them into neutral events, the feed applies
// those to Input, and Input is then updated by one step. The tests read the result back from Input
// and, for window events, from the neutral events too. Pump, feed and Input keep state between
// frames, so a test's later frames build on its earlier ones. The last tests check the key name
// table, the loss of a pad and the accelerometer mapping, mostly without the pump.
constexpr float kDt = 0.02f;

// Fills in the keycode but leaves the scancode at zero, so a test built on this helper passes only
// if keys are identified by keysym.sym.
SDL_Event keyEvent(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    return e;
}

// The default which of 0 stands for an ordinary mouse; passing SDL_TOUCH_MOUSEID makes the event
// look like one SDL derived from a touch.
SDL_Event mouseButtonEvent(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotionEvent(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not as pixels.
// The default device merely has to differ from SDL_MOUSE_TOUCHID, which marks touches derived from
// the mouse.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// For a size change data1 and data2 carry the new width and height; the other window events used
// here leave them at 0.
SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// GoogleTest builds a new fixture for each test, so held keys, finger ids and axis values don't
// leak from one test to the next.
class EventPumpTest : public ::testing::Test {
  protected:
    // The expected pixel positions rest on this size: with a height of 480, an SDL y of 20 becomes
    // 460 from the bottom.
    void SetUp() override { input.setScreenSize(800, 480); }

    // One frame of the poll-input step with these events; returns the neutral events.
    std::vector<PlatformEvent> frame(std::vector<SDL_Event> events = {}) {
        // The order matters: beginFrame opens the frame, the events fall inside it, and update
        // then moves the smoothed axes by kDt. Presses and releases checked after frame() returns
        // are therefore those of this frame.
        input.beginFrame();
        std::vector<PlatformEvent> out;
        for (const SDL_Event& e : events) pump.translate(e, out);
        for (const PlatformEvent& e : out) feed.apply(input, e);
        input.update(kDt);
        return out;
    }

    Input input;
    EventPump pump;
    InputFeed feed;
};

// The axis moves 0.06 per frame, which is 3 units per second times 0.02 s. The opening press and
// the four repeat frames make five steps, hence 0.3.
TEST_F(EventPumpTest, ArrowKeysDriveTheSmoothedHorizontalAxis) {
    frame({keyEvent(SDLK_RIGHT, true)});
    EXPECT_TRUE(input.getKeyDown("right"));
    for (int i = 0; i < 4; ++i) frame({keyEvent(SDLK_RIGHT, true, /*repeat=*/true)});
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.3f, 1e-5);
    EXPECT_FALSE(input.getKeyDown("right"));  // auto-repeat while held adds no press

    // Both changes land in one frame. Without the snap to 0 the axis would only have come down
    // from 0.3 to 0.24; with it, one step to the left gives -0.06.
    frame({keyEvent(SDLK_RIGHT, false), keyEvent(SDLK_LEFT, true)});
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.06f, 1e-5);  // snapped through 0

    // With no key held the axis falls back by the same 0.06 a frame, so this single frame brings
    // it exactly to rest.
    frame({keyEvent(SDLK_LEFT, false)});
    EXPECT_NEAR(input.getAxis("Horizontal"), 0, 1e-5);
    EXPECT_TRUE(input.getKeyUp("left"));

    // A key released without a press (focus came back mid-press) is harmless.
    frame({keyEvent(SDLK_w, false)});
    EXPECT_FALSE(input.getKeyUp("w"));
}

TEST_F(EventPumpTest, KeysAreNamedAsSdlNamesThemInLowerCase) {
    frame({keyEvent(SDLK_SPACE, true), keyEvent(SDLK_ESCAPE, true), keyEvent(SDLK_F9, true),
           keyEvent(SDLK_RETURN, true), keyEvent(SDLK_a, true), keyEvent(SDLK_LSHIFT, true)});
    for (const char* name : {"space", "escape", "f9", "return", "a", "left shift"})
        EXPECT_TRUE(input.getKeyDown(name)) << name;
    // One of the six keys pressed above is bound to the named button, so key presses have to reach
    // buttons as well as key names.
    EXPECT_TRUE(input.getButtonDown("Brake"));
}

TEST_F(EventPumpTest, GamepadFeedsTheNamedAxesAndBrake) {
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's stick y axis grows downwards, so the lowest 16-bit value means up and has to come out
    // as +1. The exact comparison after one frame also shows that the stick skips the key
    // smoothing, which would have reached just 0.06.
    stick.caxis.value = -32768;  // pushed fully up
    SDL_Event south{};
    south.type = SDL_CONTROLLERBUTTONDOWN;
    south.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    frame({stick, south});
    EXPECT_EQ(input.getAxis("Vertical"), 1);
    EXPECT_TRUE(input.getButtonDown("Brake"));
    EXPECT_TRUE(input.getKey("gamepad a"));

    // 3000 of 32768 is about 0.09 of the range. The result must be exactly 0, not a small drift.
    stick.caxis.value = 3000;  // resting noise inside the dead zone
    frame({stick});
    EXPECT_EQ(input.getAxis("Vertical"), 0);
}

TEST_F(EventPumpTest, MouseIsFlippedToBottomLeftAndTouchMiceAreIgnored) {
    frame({mouseMotionEvent(10, 20)});
    EXPECT_EQ(input.mousePosition(), Vec2(10, 460));

    // Button events carry a position of their own, so the pointer moves to y 480 - 0 = 480 without
    // a motion event.
    frame({mouseButtonEvent(SDL_BUTTON_RIGHT, true, 100, 0),
           mouseButtonEvent(SDL_BUTTON_MIDDLE, true, 100, 0)});
    EXPECT_EQ(input.mousePosition(), Vec2(100, 480));
    // SDL numbers left, middle and right as 1, 2 and 3, while Input has left at 0. Right and
    // middle must fill 1 and 2 and leave 0 unpressed.
    EXPECT_TRUE(input.getMouseButtonDown(1));
    EXPECT_TRUE(input.getMouseButtonDown(2));
    EXPECT_FALSE(input.getMouseButton(0));

    // SDL's mouse copies of touches must not move the pointer nor press a button.
    frame({mouseMotionEvent(300, 300, SDL_TOUCH_MOUSEID),
           mouseButtonEvent(SDL_BUTTON_LEFT, true, 300, 300, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(input.mousePosition(), Vec2(100, 480));
    EXPECT_FALSE(input.getMouseButton(0));

    // After a resize the flip uses the new height.
    frame({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 600), mouseMotionEvent(0, 100)});
    // The resize comes before the motion in the same frame, so events must take effect in order:
    // 600 - 100 = 500, where the old height would give 380.
    EXPECT_EQ(input.mousePosition(), Vec2(0, 500));
}

TEST_F(EventPumpTest, WheelScrollsPerFrameAndHonoursFlippedDirection) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The integer y field stays 0, so a result of -1 needs the precise value to be read and its
    // sign turned for the flipped direction.
    wheel.wheel.preciseY = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    frame({wheel});
    EXPECT_EQ(input.mouseScrollDelta(), Vec2(0, -1));
}

TEST_F(EventPumpTest, FingersBecomeSmallIdsInBottomLeftPixels) {
    frame({fingerEvent(SDL_FINGERDOWN, 9001, 0.25f, 0.25f),
           fingerEvent(SDL_FINGERDOWN, 9002, 0.5f, 1.0f)});
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(0).fingerId, 0);
    // 0.25 of 800 is 200, and 480 - 0.25 * 480 is 360. The second finger, at the bottom edge, gets
    // y 0.
    EXPECT_EQ(input.touch(0).position, Vec2(200, 360));
    EXPECT_EQ(input.touch(1).fingerId, 1);
    EXPECT_EQ(input.touch(1).position, Vec2(400, 0));

    frame({fingerEvent(SDL_FINGERMOTION, 9001, 0.5f, 0.25f),
           fingerEvent(SDL_FINGERUP, 9002, 0.5f, 1)});
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.touch(0).deltaPosition, Vec2(200, 0));
    // A lifted finger stays in the list for the frame in which it ends, so that a game can see the
    // Ended phase.
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Ended);

    // The freed id is handed out again; SDL's touch copies of the mouse are ignored.
    frame({fingerEvent(SDL_FINGERDOWN, 9003, 0, 0),
           fingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)});
    // The two touches are finger 9001, still held, and finger 9003, which takes over id 1. Had the
    // mouse copy been let in, the count would be 3.
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(1).fingerId, 1);
    EXPECT_EQ(input.touch(1).position, Vec2(0, 480));

    // A finger lifted that we never saw go down is dropped quietly.
    frame({fingerEvent(SDL_FINGERUP, 4242, 0, 0)});
    EXPECT_EQ(input.touchCount(), 2);
}

TEST_F(EventPumpTest, WindowEventsReachQuitResizeAndFocus) {
    using Kind = PlatformEvent::Kind;
    std::vector<Kind> seen;
    // The up key is left held here on purpose, so that the focus loss further down has something
    // to release.
    auto events = frame({keyEvent(SDLK_UP, true), windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 360)});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, Kind::WindowResized);
    EXPECT_EQ(events[1].width, 640);
    EXPECT_EQ(events[1].height, 360);
    EXPECT_EQ(input.screenWidth(), 640);
    EXPECT_EQ(input.screenHeight(), 360);

    // Focus lost: the key-up would go to another window, so the key is let go now.
    for (const PlatformEvent& e : frame({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                                         windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                                         windowEvent(SDL_WINDOWEVENT_RESTORED),
                                         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}))
        seen.push_back(e.kind);
    EXPECT_EQ(seen, (std::vector<Kind>{Kind::FocusLost, Kind::Minimized, Kind::Restored,
                                       Kind::FocusGained}));
    EXPECT_FALSE(input.getKey("up"));
    EXPECT_FALSE(input.quitRequested());

    frame({windowEvent(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_TRUE(input.quitRequested());

    // A second Input is needed because the close event has already set the quit request on the
    // fixture's one, where this check would pass whatever SDL_QUIT did.
    Input other;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    std::vector<PlatformEvent> out;
    pump.translate(quit, out);
    for (const PlatformEvent& e : out) feed.apply(other, e);
    EXPECT_TRUE(other.quitRequested());
}

TEST_F(EventPumpTest, PollDrainsEventsPushedThroughSdl) {
    std::vector<PlatformEvent> out;
    pump.poll(out);
    EXPECT_TRUE(out.empty()) << "nothing before start";
    {
        // The inner scope destroys the started pump before the final check that SDL's event
        // subsystem is down again.
        EventPump started;
        std::string error;
        ASSERT_TRUE(started.start(error)) << error;
        // Starting SDL can queue events of its own; emptying the queue leaves the pushed key press
        // as the one event to expect.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event press = keyEvent(SDLK_d, true);
        ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();

        // The same steps as frame(), with poll() reading SDL's real queue in place of translate().
        input.beginFrame();
        started.poll(out);
        for (const PlatformEvent& e : out) feed.apply(input, e);
        input.update(kDt);
        EXPECT_TRUE(input.getKeyDown("d"));
        EXPECT_NEAR(input.getAxis("Horizontal"), 0.06f, 1e-5);
        EXPECT_FALSE(input.touchSupported());  // no video: no device is opened
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_EVENTS)) << "the pump stops what it started";
}

// The engine's key table and the platform agree: every key and pad name SDL can report is in
// it, so a script can name any key the game can receive.
TEST(EventPumpNames, EveryPlatformKeyNameIsInTheEngineTable) {
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(i));
        // tolower is undefined for negative values other than EOF, so each char is widened through
        // unsigned char in case a name holds non-ASCII bytes.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // SDL returns an empty string for scancodes without a name, and those gaps are skipped.
        if (!name.empty()) {
            EXPECT_TRUE(isKeyName(name)) << name;
        }
    }
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        if (const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b))) {
            EXPECT_TRUE(isKeyName(std::string("gamepad ") + n)) << n;
        }
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        if (const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a))) {
            EXPECT_TRUE(isGamepadAxisName(n)) << n;
        }
    }
    // These refusals keep the loops above meaningful, since a lookup that accepted everything
    // would pass them.
    EXPECT_FALSE(isKeyName("spacebar"));
    EXPECT_FALSE(isKeyName("gamepad z"));
}

TEST_F(EventPumpTest, PadThatLeavesReleasesWhatItHeld) {
    SDL_Event south{};
    south.type = SDL_CONTROLLERBUTTONDOWN;
    south.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    frame({south});
    ASSERT_TRUE(input.getKey("gamepad a"));
    // The removal is applied straight to the feed, with no button-up event and no new frame, so
    // the release has to come from the removal itself.
    PlatformEvent gone;
    gone.kind = PlatformEvent::Kind::GamepadRemoved;
    feed.apply(input, gone);
    EXPECT_FALSE(input.getKey("gamepad a"));
}

// A resting sensor reports plus one g along the axis that points up, while the expected vectors
// point down and are in units of g. In landscape-left, screen x is device y / g and screen y is
// -device x / g, so a device y of g / 2 gives 0.5; landscape-right reverses the sign of y.
TEST(InputFeed, AccelerometerTurnsDeviceMetresIntoScreenG) {
    struct Case {
        const char* what;
        ScreenOrientation orientation;
        Vec3 sensor;  // m/s², SDL device axes
        Vec3 expected;
    };
    const float g = SDL_STANDARD_GRAVITY;
    const Case cases[] = {
        {"flat face up", ScreenOrientation::LandscapeLeft, {0, 0, g}, {0, 0, -1}},
        {"portrait upright", ScreenOrientation::Portrait, {0, g, 0}, {0, -1, 0}},
        {"landscape-left upright", ScreenOrientation::LandscapeLeft, {g, 0, 0}, {0, -1, 0}},
        {"landscape-right upright", ScreenOrientation::LandscapeRight, {-g, 0, 0}, {0, -1, 0}},
        // Turned like a steering wheel to the right: gravity leans towards screen +X.
        {"landscape-left steered right",
         ScreenOrientation::LandscapeLeft,
         {0, g / 2, 0},
         {0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 got = InputFeed::accelerationFromSensor(c.sensor, c.orientation);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5);
    }
}

}  // namespace
}  // namespace sl
