/*
 * Checks how SDL events become Input state: key names, axes, pointer and finger positions, window
 * changes and accelerometer readings. Small builders make the events, and the fixture's frame()
 * hands them straight to the backend between beginFrame and update, so SDL itself is started just
 * in the test that drains its queue. Input and backend live as long as the test, so held keys,
 * fingers and the screen size carry over from one frame() call to the next, and later assertions
 * build on earlier ones.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/SdlInputBackend.h"

namespace sl {
namespace {

constexpr float kDt = 0.02f;

// SDL sets repeat on the key-downs it generates while a key is held, which lets the backend tell
// them from a real press.
SDL_Event keyEvent(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    return e;
}

// SDL counts y downwards from the top of the window. which names the mouse: 0 stands for an
// ordinary one here, while SDL_TOUCH_MOUSEID marks events SDL makes up from touches.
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

// x and y are fractions of the window from its top left corner, not pixels. The default device can
// be any id other than SDL_MOUSE_TOUCHID, which marks fingers made up from the mouse.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// For a size change, data1 and data2 carry the new width and height; the other window events used
// here leave them at 0.
SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

class SdlInputBackendTest : public ::testing::Test {
  protected:
    // The size must be known before any event arrives: the height flips y, and both sides scale
    // finger fractions to pixels.
    void SetUp() override { input.setScreenSize(800, 480); }

    // One frame of the poll-input step with these events.
    void frame(std::vector<SDL_Event> events = {}) {
        // Starts a new frame so that the press and release edges of the previous one are gone
        // before new events come in.
        input.beginFrame();
        for (const SDL_Event& e : events) backend.handleEvent(input, e);
        // Comes after the events, so a key pressed in this frame already moves its axis by one
        // step of kDt.
        input.update(kDt);
    }

    Input input;
    SdlInputBackend backend;
};

TEST_F(SdlInputBackendTest, ArrowKeysDriveTheSmoothedHorizontalAxis) {
    frame({keyEvent(SDLK_RIGHT, true)});
    EXPECT_TRUE(input.getKeyDown("right"));
    // With the press this makes five frames, and the axis climbs 0.06 in each: 5 * 0.06 = 0.3.
    for (int i = 0; i < 4; ++i) frame({keyEvent(SDLK_RIGHT, true, /*repeat=*/true)});
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.3f, 1e-5);
    EXPECT_FALSE(input.getKeyDown("right"));  // auto-repeat while held adds no press

    // Both events fall in one frame. Reversing drops the 0.3 to 0 at once and then takes one step
    // left, to -0.06; without the snap it would read 0.24.
    frame({keyEvent(SDLK_RIGHT, false), keyEvent(SDLK_LEFT, true)});
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.06f, 1e-5);  // snapped through 0

    // With no key held the axis returns towards 0 by the same 0.06 per frame and stops there.
    frame({keyEvent(SDLK_LEFT, false)});
    EXPECT_NEAR(input.getAxis("Horizontal"), 0, 1e-5);
    EXPECT_TRUE(input.getKeyUp("left"));

    // A key released without a press (focus came back mid-press) is harmless.
    frame({keyEvent(SDLK_w, false)});
    EXPECT_FALSE(input.getKeyUp("w"));
}

TEST_F(SdlInputBackendTest, KeysAreNamedAsSdlNamesThemInLowerCase) {
    frame({keyEvent(SDLK_SPACE, true), keyEvent(SDLK_ESCAPE, true), keyEvent(SDLK_F9, true),
           keyEvent(SDLK_RETURN, true), keyEvent(SDLK_a, true), keyEvent(SDLK_LSHIFT, true)});
    for (const char* name : {"space", "escape", "f9", "return", "a", "left shift"})
        EXPECT_TRUE(input.getKeyDown(name)) << name;
    EXPECT_TRUE(input.getButtonDown("Brake"));
}

TEST_F(SdlInputBackendTest, GamepadFeedsTheNamedAxesAndBrake) {
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's stick is negative when pushed up while Vertical is positive, so the sign flips. The
    // range is lopsided: 32768 / 32767 is slightly over 1, yet the axis must read exactly 1.
    stick.caxis.value = -32768;  // pushed fully up
    SDL_Event south{};
    south.type = SDL_CONTROLLERBUTTONDOWN;
    south.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    frame({stick, south});
    // Reached in the first frame: a stick is not ramped as a key is, which would give 0.06 here.
    EXPECT_EQ(input.getAxis("Vertical"), 1);
    EXPECT_TRUE(input.getButtonDown("Brake"));
    // Pad buttons are also visible as keys, under the same names that input scripts use.
    EXPECT_TRUE(input.getKey("gamepad a"));

    // About 0.09 of full deflection, which must read as exactly 0 so that a released stick does
    // not steer.
    stick.caxis.value = 3000;  // resting noise inside the dead zone
    frame({stick});
    EXPECT_EQ(input.getAxis("Vertical"), 0);
}

TEST_F(SdlInputBackendTest, MouseIsFlippedToBottomLeftAndTouchMiceAreIgnored) {
    frame({mouseMotionEvent(10, 20)});
    // Flipped against the height of 480: 480 - 20 = 460.
    EXPECT_EQ(input.mousePosition(), Vec2(10, 460));

    frame({mouseButtonEvent(SDL_BUTTON_RIGHT, true, 100, 0),
           mouseButtonEvent(SDL_BUTTON_MIDDLE, true, 100, 0)});
    // Button events carry a position too, and it moves the pointer without a motion event. The top
    // row, y = 0, becomes 480.
    EXPECT_EQ(input.mousePosition(), Vec2(100, 480));
    // SDL numbers the middle button 2 and the right one 3, while Input uses 1 for right and 2 for
    // middle, so the numbers cannot be passed through.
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
    // The resize comes first in the same frame and already applies to the motion after it: 600 -
    // 100 = 500.
    EXPECT_EQ(input.mousePosition(), Vec2(0, 500));
}

TEST_F(SdlInputBackendTest, WheelScrollsPerFrameAndHonoursFlippedDirection) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The whole-number y stays 0, so the scroll can come just from the precise field.
    wheel.wheel.preciseY = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    frame({wheel});
    EXPECT_EQ(input.mouseScrollDelta(), Vec2(0, -1));
}

TEST_F(SdlInputBackendTest, FingersBecomeSmallIdsInBottomLeftPixels) {
    frame({fingerEvent(SDL_FINGERDOWN, 9001, 0.25f, 0.25f),
           fingerEvent(SDL_FINGERDOWN, 9002, 0.5f, 1.0f)});
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(0).fingerId, 0);
    // 0.25 * 800 = 200 across and (1 - 0.25) * 480 = 360 up. The second finger's y of 1.0 is the
    // bottom edge, which becomes 0.
    EXPECT_EQ(input.touch(0).position, Vec2(200, 360));
    EXPECT_EQ(input.touch(1).fingerId, 1);
    EXPECT_EQ(input.touch(1).position, Vec2(400, 0));

    frame({fingerEvent(SDL_FINGERMOTION, 9001, 0.5f, 0.25f),
           fingerEvent(SDL_FINGERUP, 9002, 0.5f, 1)});
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    // From 0.25 to 0.5 of the width is 0.25 * 800 = 200 pixels.
    EXPECT_EQ(input.touch(0).deltaPosition, Vec2(200, 0));
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Ended);

    // The freed id is handed out again; SDL's touch copies of the mouse are ignored.
    frame({fingerEvent(SDL_FINGERDOWN, 9003, 0, 0),
           fingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)});
    // The held finger and the new one: the ended touch has left the list, and the copy of the
    // mouse added nothing.
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(1).fingerId, 1);
    EXPECT_EQ(input.touch(1).position, Vec2(0, 480));

    // A finger lifted that we never saw go down is dropped quietly.
    frame({fingerEvent(SDL_FINGERUP, 4242, 0, 0)});
    EXPECT_EQ(input.touchCount(), 2);
}

TEST_F(SdlInputBackendTest, WindowEventsReachQuitResizeFocusAndTheHook) {
    std::vector<Uint32> seen;
    // These hooks capture locals by reference while the backend belongs to the fixture, so it must
    // not handle events after the test body returns.
    backend.onEvent = [&](const SDL_Event& e) { seen.push_back(e.type); };
    int resizedW = 0, resizedH = 0;
    backend.onResize = [&](int w, int h) {
        resizedW = w;
        resizedH = h;
    };

    frame({keyEvent(SDLK_UP, true), windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 360)});
    EXPECT_EQ(resizedW, 640);
    EXPECT_EQ(resizedH, 360);
    EXPECT_EQ(input.screenWidth(), 640);
    EXPECT_EQ(input.screenHeight(), 360);

    // Focus lost: the key-up would go to another window, so the key is let go now.
    frame({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(input.getKey("up"));
    EXPECT_FALSE(input.quitRequested());

    frame({windowEvent(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_TRUE(input.quitRequested());
    // The hook gets each event in arrival order, including those the backend acts on itself.
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_WINDOWEVENT, SDL_WINDOWEVENT,
                                         SDL_WINDOWEVENT}));

    // A fresh Input is needed because the close event has already set the quit flag on the
    // fixture's one.
    Input other;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    backend.handleEvent(other, quit);
    EXPECT_TRUE(other.quitRequested());
}

TEST_F(SdlInputBackendTest, PollDrainsEventsPushedThroughSdl) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Empties the queue, so that the press pushed below is the one event poll finds.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event press = keyEvent(SDLK_d, true);
    ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();

    // poll does not replace this call: it takes in events and runs the update, while starting the
    // frame is left to the caller.
    input.beginFrame();
    backend.poll(input, kDt);
    EXPECT_TRUE(input.getKeyDown("d"));
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.06f, 1e-5);  // poll also ran the update
    EXPECT_FALSE(input.touchSupported());                   // events only: no device is opened

    // Balances the init above. If events stayed up, the next test would find them running and skip
    // itself.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(SdlInputBackendTest, PollWithoutSdlStillAdvancesTheInput) {
    if (SDL_WasInit(SDL_INIT_EVENTS)) GTEST_SKIP() << "SDL events are up in this process";
    // Set directly on Input, since there is no queue to deliver a press. The axis then moves just
    // if poll still runs the update: one step of 0.06.
    input.setKey("d", true);
    backend.poll(input, kDt);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.06f, 1e-5);
}

// A plain TEST, because the conversion is static and needs no fixture; it has its own suite name
// since gtest does not allow TEST and TEST_F in one suite.
TEST(SdlInputBackend, AccelerometerTurnsDeviceMetresIntoScreenG) {
    struct Case {
        const char* what;
        ScreenOrientation orientation;
        Vec3 sensor;  // m/s², SDL device axes
        Vec3 expected;
    };
    const float g = SDL_STANDARD_GRAVITY;
    // A resting sensor reports the push against gravity, so flat face up reads +g on z, while
    // Input wants gravity's direction in units of g: -1. Landscape also swaps axes. For
    // landscape-left, screen x is device y / g and screen y is -device x / g, so a reading of g /
    // 2 on device y becomes 0.5 on screen x. Landscape-right has the opposite signs.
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
        float raw[3] = {c.sensor.x, c.sensor.y, c.sensor.z};
        Vec3 got = SdlInputBackend::accelerationFromSensor(raw, c.orientation);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5);
    }
}

}  // namespace
}  // namespace sl
