/*
 * Feeds made-up events to Input and checks keys, buttons, axes, touches and mouse emulation after
 * each simulated frame. The frame helpers call beginFrame, then the event feed, then update, and
 * the checks read the state that this leaves until the next frame starts. Frames have a fixed
 * length, so expected axis values and touch times can be worked out by hand. Tests build their own
 * Input, so held keys and smoothed values don't carry over from one to another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace sl {
namespace {

// Seconds per frame. At the 3 units per second of the default Horizontal axis, one frame moves the
// smoothed value by 0.06.
constexpr float kDt = 0.02f;

// One frame: edges cleared, events fed by `feed`, then the frame's update.
template <class Feed>
void frame(Input& input, Feed&& feed) {
    // Has to come before the feed. Clearing the edges afterwards would wipe the new presses before
    // a check could see them.
    input.beginFrame();
    feed();
    input.update(kDt);
}
// A frame without events, used to let edges expire, smoothing run on and touches move to their
// next phase.
void frame(Input& input) {
    frame(input, [] {});
}

TEST(Input, KeyEdgesLastOneFrameAndNamesIgnoreCase) {
    Input input;
    frame(input, [&] { input.setKey("Space", true); });
    EXPECT_TRUE(input.getKey("space"));
    EXPECT_TRUE(input.getKeyDown("SPACE"));
    EXPECT_TRUE(input.anyKeyDown());

    frame(input, [&] { input.setKey("space", true); });  // still held: no second press
    EXPECT_TRUE(input.getKey("space"));
    EXPECT_FALSE(input.getKeyDown("space"));
    EXPECT_FALSE(input.anyKeyDown());
    // anyKey follows the held state and anyKeyDown only the press, so the two differ from the
    // second frame of a hold.
    EXPECT_TRUE(input.anyKey());

    frame(input, [&] { input.setKey("space", false); });
    EXPECT_FALSE(input.getKey("space"));
    EXPECT_TRUE(input.getKeyUp("space"));
    frame(input);
    EXPECT_FALSE(input.getKeyUp("space"));

    // Pressed and released within one frame: both edges seen, not held.
    frame(input, [&] {
        input.setKey("e", true);
        input.setKey("e", false);
    });
    EXPECT_TRUE(input.getKeyDown("e"));
    EXPECT_TRUE(input.getKeyUp("e"));
    EXPECT_FALSE(input.getKey("e"));
}

TEST(Input, ButtonEdgesFollowTheButtonNotEachBoundKey) {
    Input input;
    frame(input, [&] { input.setKey("space", true); });
    // Brake is bound to both space and the pad's A without any set-up here. The button counts as
    // held while at least one of them is down, and its edges come from changes in that combined
    // state.
    EXPECT_TRUE(input.getButtonDown("Brake"));
    EXPECT_TRUE(input.getButton("Brake"));

    // The pad's A joins while space is held: no new press.
    frame(input, [&] { input.setKey("gamepad a", true); });
    EXPECT_FALSE(input.getButtonDown("Brake"));

    // Space lets go while A still holds: no release yet.
    frame(input, [&] { input.setKey("space", false); });
    EXPECT_FALSE(input.getButtonUp("Brake"));
    EXPECT_TRUE(input.getButton("Brake"));

    frame(input, [&] { input.setKey("gamepad a", false); });
    EXPECT_TRUE(input.getButtonUp("Brake"));
    EXPECT_FALSE(input.getButton("Brake"));
}

TEST(Input, SmoothingRampsSnapsOnReversalAndFallsBackWithGravity) {
    Input input;
    frame(input, [&] { input.setKey("d", true); });
    // 3 units/s times 0.02 s is 0.06. The raw value skips the ramp and is at 1 at once.
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.06f, 1e-5);
    EXPECT_EQ(input.getAxisRaw("Horizontal"), 1);
    // Nine more frames make ten in all, and 10 * 0.06 is 0.6.
    for (int i = 0; i < 9; ++i) frame(input);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.6f, 1e-5);

    // Reversing snaps to 0 first, then ramps towards -1 at the same rate.
    frame(input, [&] {
        input.setKey("d", false);
        input.setKey("a", true);
    });
    // Without the snap the value would only have dropped from 0.6 to 0.54.
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.06f, 1e-5);
    // With the frame above that is 31 steps of 0.06, or 1.86 in total. This is well past full, so
    // the exact -1 can only come from the clamp.
    for (int i = 0; i < 30; ++i) frame(input);
    EXPECT_EQ(input.getAxis("Horizontal"), -1);  // clamped, never past full

    // Released: gravity pulls back by 3 units/s without overshooting 0.
    frame(input, [&] { input.setKey("a", false); });
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.94f, 1e-5);
    EXPECT_EQ(input.getAxisRaw("Horizontal"), 0);
    // 40 steps could cover 2.4 while only 0.94 is left. An exact 0 shows that the value stops
    // there and doesn't swing to the other side.
    for (int i = 0; i < 40; ++i) frame(input);
    EXPECT_EQ(input.getAxis("Horizontal"), 0);

    // Both directions held cancel out.
    frame(input, [&] {
        input.setKey("left", true);
        input.setKey("right", true);
    });
    EXPECT_EQ(input.getAxisRaw("Horizontal"), 0);
    EXPECT_EQ(input.getAxis("Horizontal"), 0);
}

TEST(Input, SticksUseTheDeadZoneAndVerticalReadsUpPositive) {
    struct Case {
        const char* axis;
        const char* stick;
        float device;
        float expected;
    };
    // The dead zone is 0.19 and the rest is stretched to the full range: (0.595 - 0.19) / (1 -
    // 0.19) = 0.405 / 0.81 = 0.5.
    const Case cases[] = {
        {"Horizontal", "leftx", 0.1f, 0},
        {"Horizontal", "leftx", 0.19f, 0},
        {"Horizontal", "leftx", 0.595f, 0.5f},  // rescaled past the dead zone, no jump
        {"Horizontal", "leftx", -1, -1},
        {"Horizontal", "leftx", 2, 1},  // out of range clamps
        {"Vertical", "lefty", -1, 1},   // SDL's stick up is negative
        {"Vertical", "lefty", 0.595f, -0.5f},
        {"Horizontal", "rightx", 1, 0},  // not bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + c.stick + " " + std::to_string(c.device));
        Input input;
        frame(input, [&] { input.setGamepadAxis(c.stick, c.device); });
        // One frame is enough for the full value, since stick input isn't smoothed the way keys
        // are. Smoothed and raw reads therefore agree.
        EXPECT_NEAR(input.getAxis(c.axis), c.expected, 1e-5);
        EXPECT_NEAR(input.getAxisRaw(c.axis), c.expected, 1e-5);
    }

    // Keys and stick on one axis: the larger magnitude wins, sign included.
    Input input;
    frame(input, [&] {
        input.setKey("right", true);
        input.setGamepadAxis("leftx", -0.595f);
    });
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.5f, 1e-5);  // smoothed keys only at 0.06
    // Raw keys count as a full 1, which beats the stick's 0.5, so the two reads have opposite
    // signs here.
    EXPECT_EQ(input.getAxisRaw("Horizontal"), 1);
}

TEST(Input, AxisOverridePinsTheValueUntilReplacedOrCleared) {
    Input input;
    EXPECT_TRUE(input.setAxisOverride("Vertical", 0.5f));
    frame(input, [&] { input.setKey("down", true); });
    // The override goes round smoothing as well as the held key, so both reads give exactly 0.5.
    EXPECT_EQ(input.getAxis("Vertical"), 0.5f);
    EXPECT_EQ(input.getAxisRaw("Vertical"), 0.5f);

    // The new value is clamped to -1 and shows at once, with no frame in between.
    EXPECT_TRUE(input.setAxisOverride("Vertical", -3));
    EXPECT_EQ(input.getAxis("Vertical"), -1);

    input.clearAxisOverride("Vertical");
    EXPECT_NEAR(input.getAxis("Vertical"), -0.06f, 1e-5);  // the keys were smoothed meanwhile

    // An axis that isn't defined can't be overridden. The call reports this instead of creating
    // one.
    EXPECT_FALSE(input.setAxisOverride("Sideways", 1));
}

TEST(Input, UnknownAxisReadsZeroAndWarnsOnce) {
    Log::setQuiet(true);
    Log::clearLines();
    Input input;
    EXPECT_EQ(input.getAxis("Throttle"), 0);
    EXPECT_FALSE(input.getButton("Throttle"));
    Log::setQuiet(false);
    const auto& lines = Log::lines();
    // An axis read and a button read of the same unknown name share one warning, so code that
    // polls every frame doesn't flood the log.
    auto mentions = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("'Throttle'") != std::string::npos;
    });
    EXPECT_EQ(mentions, 1);
}

TEST(Input, DefinedAxisReplacesOneOfTheSameName) {
    Input input;
    AxisDef fast;
    fast.name = "Horizontal";
    fast.positiveKeys = {"L"};
    // 50 units/s times 0.02 s is 1, so a single frame reaches full and the check below can be
    // exact.
    fast.sensitivity = 50;
    input.defineAxis(fast);
    frame(input, [&] { input.setKey("right", true); });
    EXPECT_EQ(input.getAxis("Horizontal"), 0);  // the old binding is gone
    frame(input, [&] { input.setKey("l", true); });
    EXPECT_EQ(input.getAxis("Horizontal"), 1);  // keys are matched in lower case
}

TEST(Input, TouchGoesThroughItsPhasesAndIsRemovedAfterEnded) {
    Input input;
    frame(input, [&] { input.feedTouch(3, TouchPhase::Began, Vec2(100, 50)); });
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).fingerId, 3);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.touch(0).tapCount, 1);
    EXPECT_TRUE(input.hasTouch(3));

    frame(input);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);

    // Two moves in one frame: one Moved, delta summed over the frame.
    frame(input, [&] {
        input.feedTouch(3, TouchPhase::Moved, Vec2(110, 50));
        input.feedTouch(3, TouchPhase::Moved, Vec2(120, 45));
    });
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.touch(0).position, Vec2(120, 45));
    // From (100, 50) to (120, 45), so both moves count and not just the last one of (10, -5).
    EXPECT_EQ(input.touch(0).deltaPosition, Vec2(20, -5));
    EXPECT_NEAR(input.touch(0).deltaTime, 2 * kDt, 1e-6);  // since the began, two frames back

    frame(input);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.touch(0).deltaPosition, Vec2(0, 0));

    frame(input, [&] { input.feedTouch(3, TouchPhase::Ended, Vec2(125, 45)); });
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    // Lifting at a new place still gives a delta, measured from the last known position: 125 - 120
    // = 5.
    EXPECT_EQ(input.touch(0).deltaPosition, Vec2(5, 0));
    // The ended touch is still listed for this frame, but its finger is no longer down. hasTouch
    // and touchCount therefore answer different questions.
    EXPECT_FALSE(input.hasTouch(3));
    EXPECT_FALSE(input.feedTouch(3, TouchPhase::Moved, Vec2(0, 0)));  // already lifted

    frame(input);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.touch(0).fingerId, -1);  // out of range reads an empty touch
    EXPECT_EQ(input.touch(-1).fingerId, -1);
}

TEST(Input, TapWithinOneFrameShowsBeganThenEnded) {
    Input input;
    frame(input, [&] {
        input.feedTouch(0, TouchPhase::Began, Vec2(10, 10));
        input.feedTouch(0, TouchPhase::Ended, Vec2(10, 10));
    });
    ASSERT_EQ(input.touchCount(), 1);
    // The release is held back by one frame, so code that looks once per frame doesn't miss the
    // press. hasTouch already knows that the finger is up.
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    EXPECT_FALSE(input.hasTouch(0));
    frame(input);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    frame(input);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, QuickSecondTapNearbyCountsAsDoubleTap) {
    struct Case {
        const char* what;
        int framesBetween;
        Vec2 second;
        int expected;
    };
    // From the release to the next press is one frame more than framesBetween: 6 * 0.02 = 0.12 s
    // for the quick cases and 31 * 0.02 = 0.62 s for the late one. The near tap is 5 units away
    // and the far one 100.
    const Case cases[] = {
        {"quick and close", 5, Vec2(105, 100), 2},
        {"too far", 5, Vec2(200, 100), 1},
        {"too late", 30, Vec2(100, 100), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input input;
        frame(input, [&] { input.feedTouch(0, TouchPhase::Began, Vec2(100, 100)); });
        frame(input, [&] { input.feedTouch(0, TouchPhase::Ended); });
        for (int i = 0; i < c.framesBetween; ++i) frame(input);
        // A different finger id is used on purpose, as a double tap goes by time and place and not
        // by id.
        frame(input, [&] { input.feedTouch(1, TouchPhase::Began, c.second); });
        EXPECT_EQ(input.touch(0).tapCount, c.expected);
    }
}

TEST(Input, SingleTouchModeDropsTheSecondFingerForItsWholeLife) {
    Input input;
    input.multiTouchEnabled = false;
    frame(input, [&] {
        input.feedTouch(0, TouchPhase::Began, Vec2(10, 10));
        input.feedTouch(1, TouchPhase::Began, Vec2(90, 10));
    });
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).fingerId, 0);
    // The dropped finger's later events are expected, not errors, and still not reported.
    EXPECT_TRUE(input.feedTouch(1, TouchPhase::Moved, Vec2(95, 10)));
    // True means the event was understood. An event for a finger that never went down or was
    // already lifted gives false, so dropped fingers have to be remembered until they end.
    EXPECT_TRUE(input.feedTouch(1, TouchPhase::Ended));
    EXPECT_EQ(input.touchCount(), 1);
}

TEST(Input, MouseEmulatesFingerZero) {
    Input input;
    EXPECT_FALSE(input.touchSupported());
    input.setEmulateTouchWithMouse(true);
    EXPECT_TRUE(input.touchSupported());

    frame(input, [&] {
        // The position comes first so that the finger begins at (30, 40). The later move to (35,
        // 40) then gives a delta of (5, 0).
        input.setMousePosition(Vec2(30, 40));
        input.setMouseButton(0, true);
    });
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).fingerId, 0);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    // Emulation adds a touch and doesn't use up the click, so mouse edges can still be read.
    EXPECT_TRUE(input.getMouseButtonDown(0));

    frame(input, [&] { input.setMousePosition(Vec2(35, 40)); });
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.touch(0).deltaPosition, Vec2(5, 0));

    frame(input, [&] { input.setMouseButton(0, false); });
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.getMouseButtonUp(0));

    // The right button and a moving mouse without a press make no finger.
    frame(input, [&] {
        input.setMouseButton(1, true);
        input.setMousePosition(Vec2(50, 50));
    });
    EXPECT_EQ(input.touchCount(), 0);

    // Switching emulation off mid-press cancels the finger.
    frame(input, [&] { input.setMouseButton(0, true); });
    // The button is still down here, so the finger ends as Canceled and not Ended. Code that acts
    // on a lift can tell the difference.
    frame(input, [&] { input.setEmulateTouchWithMouse(false); });
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
}

TEST(Input, ReleaseAllLiftsEverythingSoNothingStaysStuck) {
    Input input;
    input.setEmulateTouchWithMouse(true);
    frame(input, [&] {
        input.setKey("up", true);
        input.setGamepadAxis("leftx", 1);
        input.setMouseButton(0, true);  // finger 0
        input.feedTouch(1, TouchPhase::Began, Vec2(5, 5));
    });
    // Called after the edges are cleared, so the releases it causes belong to this frame and can
    // still be read below.
    frame(input, [&] { input.releaseAll(); });
    EXPECT_FALSE(input.anyKey());
    EXPECT_TRUE(input.getKeyUp("up"));
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_EQ(input.getAxisRaw("Horizontal"), 0);
    ASSERT_EQ(input.touchCount(), 2);
    // Both the emulated finger and the real one stay listed for this frame, which lets game code
    // see that they were cancelled.
    for (const Touch& t : input.touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
}

TEST(Input, MouseButtonsOutsideTheRangeAreIgnored) {
    Input input;
    frame(input, [&] {
        input.setMouseButton(7, true);
        input.setMouseButton(-1, true);
        input.addMouseScroll(Vec2(0, 1));
        input.addMouseScroll(Vec2(0, 2));
    });
    // Reading a button outside the range gives false, just as setting one has no effect.
    EXPECT_FALSE(input.getMouseButton(7));
    EXPECT_FALSE(input.anyKey());
    // Scroll steps within a frame add up, 1 + 2 = 3, and an idle frame reads zero again.
    EXPECT_EQ(input.mouseScrollDelta(), Vec2(0, 3));
    frame(input);
    EXPECT_EQ(input.mouseScrollDelta(), Vec2(0, 0));
}

}  // namespace
}  // namespace sl
