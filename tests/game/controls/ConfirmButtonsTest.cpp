// The two menu buttons that guard an action: hold to confirm, and a yes/no box.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/controls/ConfirmClickButton.h"
#include "game/controls/LongClickButton.h"
#include "tests/game/controls/ControlsTest.h"

namespace {

// Checks two guarded buttons by feeding mouse presses through the engine's input to real UI
// objects. The fixture adds the UI system and a canvas; widget() places an image on it, and
// mouse() and tap() turn a pointer position into one or two frames. The tests then compare the
// fill bar, the box and a counter hooked to onLongClick, which both components use to run their
// action.
class ConfirmButtonsTest : public ControlsTest {
public:
    ConfirmButtonsTest() {
        engine->addSystem(std::make_unique<sl::UiSystem>(*engine));
        canvas = &scene().createObject("Canvas");
        canvas->addComponent<sl::RectTransform>();
        canvas->addComponent<sl::Canvas>();
    }

    /// A widget with an image at a canvas rectangle (800 × 480 units, origin bottom-left).
    sl::GameObject& widget(const std::string& name, sl::Rect r, sl::GameObject* parent = nullptr) {
        sl::GameObject& go = scene().createObject(name, &(parent ? parent : canvas)->transform());
        auto& rt = go.addComponent<sl::RectTransform>();
        // Anchors and pivot at the lower left make r.x and r.y the lower-left corner relative to
        // the parent. Yes at (10, 10) in a box at (300, 200) then covers x 310 to 390 and y 210 to
        // 250.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        go.addComponent<sl::UiImage>();
        return go;
    }
    /// Mouse press (or release) at `at`, as one frame of `dt`.
    void mouse(sl::Vec2 at, bool down, float dt = 0.02f) {
        inputFrame([=](sl::Input& in) {
            in.setMousePosition(at);
            in.setMouseButton(0, down);
        }, dt);
    }
    void tap(sl::Vec2 at) {
        mouse(at, true);
        mouse(at, false);
    }

    sl::GameObject* canvas = nullptr;
};

TEST_F(ConfirmButtonsTest, LongPressRunsItsActionOnceOnReleaseAfterTheHoldTime) {
    sl::GameObject& go = widget("Hold", {100, 100, 120, 60});
    sl::GameObject& fill = widget("Fill", {0, 0, 120, 8}, &go);
    go.setActive(false);  // created with its fields set, as content does
    auto& hold = go.addComponent<LongClickButton>();
    hold.fillGo = &fill;
    hold.fillImage = fill.getComponent<sl::UiImage>();
    go.setActive(true);
    int runs = 0;
    hold.onLongClick.addListener([&] { ++runs; });
    EXPECT_FALSE(fill.activeSelf()) << "hidden until pressed";

    struct Case {
        int heldFrames;  // of 0.125 s: exact sums
        int runs;
    };
    const Case cases[] = {{7, 0}, {8, 1}, {12, 1}};  // 0.875 s, 1 s, 1.5 s
    const float dt = 0.125f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldFrames);
        runs = 0;
        mouse({160, 130}, true, dt);
        EXPECT_TRUE(fill.activeSelf());
        // The press frame already counted as the first, so only heldFrames - 1 more follow.
        for (int i = 1; i < c.heldFrames; ++i) mouse({160, 130}, true, dt);
        float expectedFill = std::min(1.0f, c.heldFrames * dt);
        EXPECT_FLOAT_EQ(hold.fillImage->fillAmount, expectedFill);
        EXPECT_EQ(hold.fillImage->color, expectedFill >= 1 ? hold.green : hold.red);
        // The release frame carries 0.125 s too but must not count: with 7 frames held, 0.875 +
        // 0.125 would reach the full second and run the action.
        mouse({160, 130}, false, dt);
        EXPECT_EQ(runs, c.runs);
        EXPECT_FALSE(fill.activeSelf());
        EXPECT_EQ(hold.pointerDownTimer, 0);
        EXPECT_EQ(hold.fillImage->color, hold.red);
    }

    // Disabled mid-hold, it starts over.
    mouse({160, 130}, true, dt);
    // The mouse is still down and no frame runs between the two calls, so the hold is cleared by
    // the switch itself and not by a release.
    go.setActive(false);
    go.setActive(true);
    EXPECT_FALSE(hold.pointerDown);
    EXPECT_EQ(hold.pointerDownTimer, 0);
}

TEST_F(ConfirmButtonsTest, ConfirmBoxRunsTheActionOnYesAndClosesOnNoOrATapElsewhere) {
    sl::GameObject& reset = widget("Reset", {100, 100, 120, 60});
    sl::GameObject& box = widget("Box", {300, 200, 200, 120});
    sl::GameObject& yes = widget("Yes", {10, 10, 80, 40}, &box);
    sl::GameObject& no = widget("No", {110, 10, 80, 40}, &box);
    reset.setActive(false);  // created with its fields set, as content does
    auto& ask = reset.addComponent<ConfirmClickButton>();
    ask.goBox = &box;
    ask.btYes = &yes;
    ask.btNo = &no;
    reset.setActive(true);
    reset.addComponent<sl::Button>().onClick.addListener([&] { ask.OnClick(); });
    yes.addComponent<sl::Button>().onClick.addListener([&] { ask.OnYes(); });
    no.addComponent<sl::Button>().onClick.addListener([&] { ask.OnNo(); });
    int runs = 0;
    // Despite the name no hold is involved: OnYes fires this event.
    ask.onLongClick.addListener([&] { ++runs; });
    frame();
    EXPECT_FALSE(box.activeSelf()) << "closed at creation";

    // The centres of the three widgets, and a spot outside all of them. For No: 300 + 110 + 40 =
    // 450 and 200 + 10 + 20 = 230.
    const sl::Vec2 onReset{160, 130}, onYes{350, 230}, onNo{450, 230}, elsewhere{700, 50};
    tap(onReset);
    EXPECT_TRUE(ask.isClicking);
    EXPECT_TRUE(box.activeSelf());
    tap(onYes);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(box.activeSelf()) << "the box stays until something closes it";
    tap(onReset);  // pressing the button itself keeps it open too
    EXPECT_TRUE(box.activeSelf());
    // A tap outside closes the box without running the action, so the count stays at the 1 from
    // Yes.
    tap(elsewhere);
    EXPECT_FALSE(ask.isClicking);
    EXPECT_FALSE(box.activeSelf());
    EXPECT_EQ(runs, 1);

    tap(onReset);
    tap(onNo);
    EXPECT_FALSE(box.activeSelf());
    EXPECT_EQ(runs, 1);

    tap(onReset);
    // No frame runs before the checks, so the box is closed within setActive itself.
    reset.setActive(false);  // disabled: closed
    EXPECT_FALSE(box.activeSelf());
    EXPECT_FALSE(ask.isClicking);
}

}  // namespace
