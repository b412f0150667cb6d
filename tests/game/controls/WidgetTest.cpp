// The touch widgets: which finger each one takes and follows, and what each one outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/controls/GuiButton.h"
#include "game/controls/GuiButtonRect.h"
#include "game/controls/GuiPad.h"
#include "game/controls/GuiPadHorizontale.h"
#include "game/controls/GuiPadThrotle.h"
#include "game/controls/GuiPadVertical.h"
#include "game/controls/GuiPadXY.h"
#include "game/controls/GuiSteerWheel.h"
#include "game/controls/MyControl.h"
#include "tests/game/controls/ControlsTest.h"

namespace {

using sl::TouchPhase;
using WidgetTest = ControlsTest;

const sl::Rect kZone{100, 100, 200, 100};  // centre (200, 150)

// Every widget of the family captures, follows and lets go of a finger by the same rules.
TEST_F(WidgetTest, EveryWidgetCapturesFollowsAndReleasesOneFinger) {
    // Making and starting a widget are separate steps so that its state before StartMe can be
    // checked. StartMe goes through the concrete type because its arguments differ: GuiPadXY takes
    // the pad size, the others take nothing.
    struct Case {
        const char* name;
        // The pads are inactive until StartMe, while the two button classes are active from the
        // moment they are made.
        bool activeBeforeStart;
        std::function<TouchWidget&(WidgetTest&)> make;   // builds the widget on kZone
        std::function<void(TouchWidget&)> start;
    };
    const Case cases[] = {
        {"GuiPad", false, [](WidgetTest& t) -> TouchWidget& { return t.widget<GuiPad>("w", kZone); },
         [](TouchWidget& w) { static_cast<GuiPad&>(w).StartMe(); }},
        {"GuiPadVertical", false,
         [](WidgetTest& t) -> TouchWidget& { return t.widget<GuiPadVertical>("w", kZone); },
         [](TouchWidget& w) { static_cast<GuiPadVertical&>(w).StartMe(); }},
        {"GuiPadHorizontale", false,
         [](WidgetTest& t) -> TouchWidget& { return t.widget<GuiPadHorizontale>("w", kZone); },
         [](TouchWidget& w) { static_cast<GuiPadHorizontale&>(w).StartMe(); }},
        {"GuiSteerWheel", false,
         [](WidgetTest& t) -> TouchWidget& { return t.widget<GuiSteerWheel>("w", kZone); },
         [](TouchWidget& w) { static_cast<GuiSteerWheel&>(w).StartMe(); }},
        {"GuiPadXY", false, [](WidgetTest& t) -> TouchWidget& { return t.widget<GuiPadXY>("w", kZone); },
         [](TouchWidget& w) { static_cast<GuiPadXY&>(w).StartMe(198); }},
        {"GuiPadThrotle", false,
         [](WidgetTest& t) -> TouchWidget& { return t.widget<GuiPadThrotle>("w", kZone); },
         [](TouchWidget& w) { static_cast<GuiPadThrotle&>(w).StartMe(); }},
        {"GuiButton", true, [](WidgetTest& t) -> TouchWidget& { return t.widget<GuiButton>("w", kZone); },
         [](TouchWidget& w) { static_cast<GuiButton&>(w).StartMe(); }},
        {"GuiButtonRect", true,
         [](WidgetTest& t) -> TouchWidget& {
             // This widget takes its zone from `myRect`, not from its overlay, so the overlay gets
             // a token 1 × 1 rectangle and the shared test zone goes into the field before
             // StartMe.
             auto& b = t.widget<GuiButtonRect>("w", {0, 0, 1, 1});
             b.myRect = {kZone.x, kZone.y, kZone.width, kZone.height};
             return b;
         },
         [](TouchWidget& w) { static_cast<GuiButtonRect&>(w).StartMe(); }},
    };
    // The zone spans x 100 to 300 and y 100 to 200, so the first point is inside it and the second
    // is outside on both axes.
    const sl::Vec2 inside{150, 120}, outside{20, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchWidget& w = c.make(*this);
        EXPECT_EQ(w.isActive, c.activeBeforeStart);
        EXPECT_EQ(w.lastFingerId, -1);
        if (!c.activeBeforeStart) {
            w.UpdateMe(touch(0, TouchPhase::Began, inside.x, inside.y));
            EXPECT_EQ(w.status, Config::touchNone) << "a pad takes nothing before StartMe";
        }
        c.start(w);
        ASSERT_TRUE(w.isActive);

        // A finger that begins outside and slides in is never taken.
        w.UpdateMe(touch(3, TouchPhase::Began, outside.x, outside.y));
        w.UpdateMe(touch(3, TouchPhase::Moved, inside.x, inside.y));
        EXPECT_EQ(w.status, Config::touchNone);
        EXPECT_EQ(w.lastFingerId, -1);

        w.UpdateMe(touch(1, TouchPhase::Began, inside.x, inside.y));
        EXPECT_EQ(w.status, Config::touchDown);
        EXPECT_EQ(w.lastFingerId, 1);
        w.UpdateMe(touch(2, TouchPhase::Moved, outside.x, outside.y));  // someone else's finger
        EXPECT_EQ(w.status, Config::touchDown);
        // Dragged out of the zone, the finger still holds the widget.
        w.UpdateMe(touch(1, TouchPhase::Moved, outside.x, outside.y));
        EXPECT_EQ(w.status, Config::touchMove);
        // A finger that rests after moving leaves the status at touchMove; it does not go back to
        // touchDown.
        w.UpdateMe(touch(1, TouchPhase::Stationary, outside.x, outside.y));
        EXPECT_EQ(w.status, Config::touchMove);
        w.UpdateMe(touch(1, TouchPhase::Ended, outside.x, outside.y));
        EXPECT_EQ(w.status, Config::touchUp);
        // It never lets go by itself: the consumer resets it.
        w.UpdateMe(touch(2, TouchPhase::Moved, inside.x, inside.y));
        EXPECT_EQ(w.status, Config::touchUp);
        EXPECT_EQ(w.lastFingerId, 1);
        w.ResetPad();
        EXPECT_EQ(w.status, Config::touchNone);
        EXPECT_EQ(w.lastFingerId, -1);

        // A cancelled finger is a lift too; a new finger beginning inside takes the widget over.
        w.UpdateMe(touch(4, TouchPhase::Began, inside.x, inside.y));
        w.UpdateMe(touch(5, TouchPhase::Began, inside.x + 10, inside.y));
        EXPECT_EQ(w.lastFingerId, 5);
        // Finger 5 has taken over, so the end of finger 4 must not release the widget. Only the
        // finger stored in `lastFingerId` can do that.
        w.UpdateMe(touch(4, TouchPhase::Canceled, inside.x, inside.y));
        EXPECT_EQ(w.status, Config::touchDown);
        w.UpdateMe(touch(5, TouchPhase::Canceled, inside.x, inside.y));
        EXPECT_EQ(w.status, Config::touchUp);

        // Deactivating drops the held finger as ResetPad does, and also makes the widget refuse
        // new ones, which the touch of finger 6 checks.
        w.setActive(false);
        EXPECT_EQ(w.status, Config::touchNone);
        EXPECT_EQ(w.lastFingerId, -1);
        w.UpdateMe(touch(6, TouchPhase::Began, inside.x, inside.y));
        EXPECT_EQ(w.status, Config::touchNone);
        scene().destroyImmediate(w.gameObject());
    }
}

// Both pads are handed every touch, as a consumer would do, and must pick out their own by zone at
// the start and by finger id afterwards. The zones cover x 0 to 100 and 200 to 300, so lifting
// finger 0 may change A only.
TEST_F(WidgetTest, TwoFingersOnTwoWidgetsAreFollowedApart) {
    auto& a = widget<GuiPad>("A", {0, 0, 100, 100});
    auto& b = widget<GuiPad>("B", {200, 0, 100, 100});
    a.StartMe();
    b.StartMe();
    for (TouchWidget* w : {static_cast<TouchWidget*>(&a), static_cast<TouchWidget*>(&b)}) {
        w->UpdateMe(touch(0, TouchPhase::Began, 50, 50));
        w->UpdateMe(touch(1, TouchPhase::Began, 250, 50));
    }
    EXPECT_EQ(a.lastFingerId, 0);
    EXPECT_EQ(b.lastFingerId, 1);
    for (TouchWidget* w : {static_cast<TouchWidget*>(&a), static_cast<TouchWidget*>(&b)}) {
        w->UpdateMe(touch(0, TouchPhase::Ended, 50, 50));
        w->UpdateMe(touch(1, TouchPhase::Moved, 260, 60));
    }
    EXPECT_EQ(a.status, Config::touchUp);
    EXPECT_EQ(b.status, Config::touchMove);
    // Without `Normalize` the output is the finger's raw pixel position.
    EXPECT_EQ(b.position, sl::Vec2(260, 60));
}

TEST_F(WidgetTest, CameraAreaOutputsPixelsOrClampedOffsetsAndLeavesCanvasButtonsAlone) {
    engine->addSystem(std::make_unique<sl::UiSystem>(*engine));
    auto& pad = widget<GuiPad>("Drag", kZone);
    pad.StartMe();
    pad.UpdateMe(touch(0, TouchPhase::Began, 120, 110));
    EXPECT_EQ(pad.position, sl::Vec2(120, 110));
    pad.ResetPad();
    EXPECT_EQ(pad.position, sl::Vec2(0, 0));

    // With `Normalize` the output is the offset from the centre (200, 150) divided by half the
    // zone's size, clamped to ±1 on each axis. So (250, 175) gives 50 / 100 and 25 / 50, both 0.5,
    // while (500, −80) would give 3 and −4.6 and is held at (1, −1).
    pad.Normalize = true;
    struct Case {
        sl::Vec2 at, expected;
    };
    const Case cases[] = {{{200, 150}, {0, 0}}, {{250, 175}, {0.5f, 0.5f}},
                          {{500, -80}, {1, -1}}, {{100, 100}, {-1, -1}}};
    // The pad has to capture the finger first, since a Moved touch from a finger it does not hold
    // is ignored.
    pad.UpdateMe(touch(0, TouchPhase::Began, 200, 150));
    for (const Case& c : cases) {
        pad.UpdateMe(touch(0, TouchPhase::Moved, c.at.x, c.at.y));
        EXPECT_NEAR(pad.position.x, c.expected.x, 1e-5) << c.at.x;
        EXPECT_NEAR(pad.position.y, c.expected.y, 1e-5) << c.at.y;
    }
    pad.ResetPad();

    // A canvas button over the area: a finger that lands on it is the button's.
    sl::GameObject& canvas = scene().createObject("Canvas");
    canvas.addComponent<sl::RectTransform>();
    canvas.addComponent<sl::Canvas>();
    sl::GameObject& button = scene().createObject("Pause", &canvas.transform());
    auto& rt = button.addComponent<sl::RectTransform>();
    // With the anchors and the pivot at zero, the anchored position is the button's lower left
    // corner. It then covers x 250 to 300 and y 100 to 150, which lies wholly inside the pad's
    // zone.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {250, 100};
    rt.sizeDelta = {50, 50};
    button.addComponent<sl::UiImage>();
    button.addComponent<sl::Button>();
    touchFrame({{0, TouchPhase::Began, sl::Vec2(270, 120)}, {1, TouchPhase::Began, sl::Vec2(150, 120)}});
    for (const sl::Touch& t : engine->input().touches()) pad.UpdateMe(t);
    EXPECT_EQ(pad.lastFingerId, 1);
}

// The marks are fractions of the 100 × 200 zone: 0.37 and 0.6 of the height give 74 and 120, and
// 0.9 and 0.49 of the width give 90 and 49. In the cases below only the marks at 49 and 120 change
// the output: gas comes out both under and over y 74, and boost on both sides of x 90.
TEST_F(WidgetTest, PedalSplitsIntoBrakeGasAndBoost) {
    auto& pedal = widget<GuiPadVertical>("Pedal", {0, 0, 100, 200});
    pedal.texturePadNormal = sl::Texture::solid({1, 1, 1, 1});
    pedal.texturePadPressed = sl::Texture::solid({0.5f, 0.5f, 0.5f, 1});
    pedal.texturePadNos = sl::Texture::solid({0, 0, 1, 1});
    pedal.StartMe();
    EXPECT_FLOAT_EQ(pedal.PositionY0, 74);
    EXPECT_FLOAT_EQ(pedal.PositionX0, 90);
    EXPECT_FLOAT_EQ(pedal.PositionNosX, 49);
    EXPECT_FLOAT_EQ(pedal.PositionNosY, 120);
    auto shown = [&] { return pedal.myGui->texture; };

    struct Case {
        sl::Vec2 at;
        // Boost and drive exclude each other here: in the boost part the drive value is 0, not 1,
        // so whoever reads the pedal must add the forward throttle itself.
        sl::Vec2 position;  // boost, drive
        bool nosTexture;
    };
    const Case cases[] = {
        {{49, 10}, {0, 1}, false},       // exactly on the split: gas
        {{48.9f, 10}, {0, -1}, false},   // just left of it: brake and reverse
        {{80, 119}, {0, 1}, false},      // gas up to the boost mark
        {{80, 121}, {1, 0}, true},       // the top of the gas side: boost
        {{99, 199}, {1, 0}, true},
        {{10, 190}, {0, -1}, false},     // the top of the brake side is brake
        {{60, 50}, {0, 1}, false},       // sliding back down ends the boost
    };
    pedal.UpdateMe(touch(0, TouchPhase::Began, 70, 10));
    EXPECT_EQ(shown(), pedal.texturePadPressed);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        pedal.UpdateMe(touch(0, TouchPhase::Moved, c.at.x, c.at.y));
        EXPECT_EQ(pedal.position, c.position);
        EXPECT_EQ(pedal.isTexturePadNos, c.nosTexture);
        EXPECT_EQ(shown(), c.nosTexture ? pedal.texturePadNos : pedal.texturePadPressed);
    }
    // The finger goes into the boost part first, so that hiding the pedal has a position, a boost
    // flag and a texture to put back.
    pedal.UpdateMe(touch(0, TouchPhase::Moved, 80, 150));
    pedal.gameObject().setActive(false);  // a hidden pedal lets go
    EXPECT_EQ(pedal.status, Config::touchNone);
    EXPECT_EQ(pedal.position, sl::Vec2(0, 0));
    EXPECT_FALSE(pedal.isTexturePadNos);
    EXPECT_EQ(shown(), pedal.texturePadNormal);
}

// The ramp runs at 2.2 per second and starts with the capturing touch. Twelve frames of 1/60 s
// therefore give 12 × 2.2 / 60 = 0.44, and thirty more would reach 1.54 but stop at 1.
TEST_F(WidgetTest, SteeringButtonsRampTowardTheHeldSideAndFallBackWhenReleased) {
    auto& buttons = widget<GuiPadHorizontale>("Buttons", kZone);
    buttons.StartMe();
    const float dt = 1.0f / 60;
    auto hold = [&](float x, int frames, TouchPhase first) {
        for (int i = 0; i < frames; ++i) {
            // The frame comes before the touch so that the widget sees one touch update per frame,
            // with the frame time already set. Two updates within a frame would ramp twice.
            frame(dt);
            buttons.UpdateMe(touch(0, i == 0 ? first : TouchPhase::Stationary, x, 120));
        }
    };
    hold(250, 12, TouchPhase::Began);  // 0.2 s on the right
    EXPECT_NEAR(buttons.position.x, 0.44f, 1e-4);
    hold(250, 30, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(buttons.position.x, 1);  // full lock, never past it
    // Sliding to the left half restarts from the centre.
    hold(120, 1, TouchPhase::Moved);
    EXPECT_NEAR(buttons.position.x, -2.2f * dt, 1e-5);
    hold(120, 5, TouchPhase::Moved);
    EXPECT_NEAR(buttons.position.x, -6 * 2.2f * dt, 1e-4);
    // The centre itself counts as the right side.
    hold(200, 1, TouchPhase::Moved);
    EXPECT_NEAR(buttons.position.x, 2.2f * dt, 1e-5);

    // Coming from the right side, the ramp restarts at the centre, so twenty frames bring it to
    // about −0.73. That is far enough from zero for the partial fall-back below to be measured.
    hold(120, 20, TouchPhase::Moved);
    float held = buttons.position.x;
    buttons.UpdateMe(touch(0, TouchPhase::Ended, 120, 120));
    buttons.ResetPad();
    EXPECT_EQ(buttons.position.x, 0);  // the consumer's reset zeroes it
    // Without the reset, the value decays at 10 per second once no finger is down.
    buttons.position.x = held;
    // At 10 per second, 0.05 s takes off 0.5 and leaves about −0.23. The next 0.5 s could take off
    // 5, so the value must stop at 0 and not swing to the other side.
    frame(0.05f);
    EXPECT_NEAR(buttons.position.x, held + 0.5f, 1e-5);
    frame(0.5f);
    EXPECT_EQ(buttons.position.x, 0);
}

// The wheel angle builds up from the finger's movement around the centre, and the output is that
// angle divided by the maximum of 200°. A quarter turn clockwise thus gives 90 / 200 = 0.45, and
// the sign is negative for anticlockwise turns.
TEST_F(WidgetTest, SteeringWheelTurnsWithTheFingerAroundItsCentre) {
    auto& wheel = widget<GuiSteerWheel>("Wheel", {0, 0, 200, 200});  // centre (100, 100)
    // The texture must be on the overlay before StartMe, which hides the overlay and leaves
    // `wheelTexture` as the image to draw.
    wheel.gameObject().getComponent<sl::ScreenOverlayImage>()->texture = sl::Texture::solid({1, 1, 1, 1});
    wheel.StartMe();
    EXPECT_FALSE(wheel.myGui->enabled()) << "the overlay is hidden; onGui draws the wheel";
    EXPECT_EQ(wheel.wheelTexture, wheel.myGui->texture);
    // GUI y counts down from the top, so the centre at y 100 becomes 480 − 100 = 380, and the
    // rectangle's top edge becomes 480 − 200 = 280.
    EXPECT_EQ(wheel.wheelCenter, sl::Vec2(100, 380));  // GUI coordinates on the 480 px screen
    EXPECT_EQ(wheel.wheelPosition, (sl::Rect{0, 280, 200, 200}));

    // Sine goes to x and cosine to y because the angle is measured from straight up and grows
    // clockwise: 90° at radius 80 is the point (180, 100).
    auto at = [](float degreesClockwiseFromUp, float radius) {
        float a = degreesClockwiseFromUp * 3.14159265f / 180;
        return sl::Vec2(100 + radius * std::sin(a), 100 + radius * std::cos(a));
    };
    // Round the right half clockwise from the top by 90°, in 10° steps.
    sl::Vec2 p = at(0, 80);
    wheel.UpdateMe(touch(0, TouchPhase::Began, p.x, p.y));
    EXPECT_EQ(wheel.wheelAngle, 0) << "the capturing touch does not turn the wheel";
    for (int deg = 10; deg <= 90; deg += 10) {
        p = at(float(deg), 80);
        wheel.UpdateMe(touch(0, TouchPhase::Moved, p.x, p.y));
    }
    EXPECT_NEAR(wheel.wheelAngle, 90, 1e-3);
    EXPECT_NEAR(wheel.position, 0.45f, 1e-5);
    // The same way back turns it back; within 10 % of the width of the centre nothing turns.
    p = at(45, 80);
    wheel.UpdateMe(touch(0, TouchPhase::Moved, p.x, p.y));
    EXPECT_NEAR(wheel.wheelAngle, 45, 1e-3);
    // Ten per cent of the 200 px width is 20 px, so radius 19 is just inside the dead area.
    // Although the finger's angle jumps from 45° to 170°, the wheel stays put.
    p = at(170, 19);
    wheel.UpdateMe(touch(0, TouchPhase::Moved, p.x, p.y));
    EXPECT_NEAR(wheel.wheelAngle, 45, 1e-3);
    // On the left half, going down from the top (anticlockwise) turns it anticlockwise.
    wheel.UpdateMe(touch(0, TouchPhase::Ended, p.x, p.y));
    wheel.ResetPad();
    // ResetPad clears the finger and the output but not the angle, which would otherwise take some
    // frames to spin back. Zeroing it by hand lets the next drag start from a straight wheel.
    wheel.wheelAngle = 0;
    p = at(-10, 80);
    wheel.UpdateMe(touch(1, TouchPhase::Began, p.x, p.y));
    p = at(-90, 80);
    wheel.UpdateMe(touch(1, TouchPhase::Moved, p.x, p.y));
    EXPECT_NEAR(wheel.wheelAngle, -80, 1e-3);
    EXPECT_NEAR(wheel.position, -0.4f, 1e-5);

    // Many turns never go past the maximum.
    for (int deg = -85; deg < 3 * 360; deg += 10) {  // three laps clockwise, off the top
        p = at(float(deg), 80);
        wheel.UpdateMe(touch(1, TouchPhase::Moved, p.x, p.y));
    }
    EXPECT_FLOAT_EQ(wheel.wheelAngle, 200);
    EXPECT_FLOAT_EQ(wheel.position, 1);

    wheel.UpdateMe(touch(1, TouchPhase::Ended, p.x, p.y));
    EXPECT_FLOAT_EQ(wheel.wheelAngle, 200) << "the lift does not turn it";
    EXPECT_FLOAT_EQ(wheel.position, 1);
    wheel.ResetPad();
    EXPECT_EQ(wheel.position, 0);
    // Let go at 200°, it spins back at 800°/s: 0 after 0.25 s.
    for (int i = 0; i < 4; ++i) frame(0.05f);
    EXPECT_NEAR(wheel.wheelAngle, 40, 1e-3);
    frame(0.05f);
    EXPECT_EQ(wheel.wheelAngle, 0);
    EXPECT_EQ(wheel.position, 0);
}

// The knob's picture and the output are limited differently. The knob is a quarter of the 198 px
// pad, 49.5 px, and its centre is kept within 99 px of the pad's centre. The output is the raw
// offset divided by 99 with no clamp, so 300 px to the right gives about 3.03, and a reader must
// expect values beyond ±1.
TEST_F(WidgetTest, JoystickKnobStaysOnItsCircleWhileTheOutputGoesBeyond) {
    auto& pad = widget<GuiPadXY>("CharPad", {90, 32, 198, 198});  // centre (189, 131)
    // The knob is made as a child before StartMe, because StartMe sizes and centres it.
    sl::GameObject& knob = scene().createObject("MobilePad", &pad.transform());
    auto& knobImage = knob.addComponent<sl::ScreenOverlayImage>();
    pad.StartMe(198);
    const float half = 49.5f / 2;
    EXPECT_FLOAT_EQ(pad.mobilePadWidth, 49.5f);
    EXPECT_FLOAT_EQ(pad.cercleMobilePadRayon, 99);
    EXPECT_EQ(knobImage.rect(), (sl::Rect{189 - half, 131 - half, 49.5f, 49.5f}));

    struct Case {
        sl::Vec2 at;
        sl::Vec2 knobCentre;
        sl::Vec2 position;
    };
    // The last row is a 60-80-100 triangle: the finger is 100 px out, so the knob is pulled back
    // by 99 / 100 to (−59.4, −79.2), while the output still uses the full −60 and −80.
    const Case cases[] = {
        {{189, 131}, {189, 131}, {0, 0}},
        {{239, 131}, {239, 131}, {50 / 99.0f, 0}},        // inside the circle: under the finger
        {{189 + 300, 131}, {189 + 99, 131}, {300 / 99.0f, 0}},  // far right: knob on the edge
        {{189 - 60, 131 - 80}, {189 - 59.4f, 131 - 79.2f}, {-60 / 99.0f, -80 / 99.0f}},
    };
    pad.UpdateMe(touch(0, TouchPhase::Began, 189, 131));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        pad.UpdateMe(touch(0, TouchPhase::Moved, c.at.x, c.at.y));
        EXPECT_NEAR(knobImage.rect().center().x, c.knobCentre.x, 1e-3);
        EXPECT_NEAR(knobImage.rect().center().y, c.knobCentre.y, 1e-3);
        EXPECT_NEAR(pad.position.x, c.position.x, 1e-5);
        EXPECT_NEAR(pad.position.y, c.position.y, 1e-5);
    }
    // Lifted: the knob goes home, the lift's own position is the last output.
    pad.UpdateMe(touch(0, TouchPhase::Ended, 189 + 300, 131));
    EXPECT_EQ(pad.status, Config::touchUp);
    EXPECT_NEAR(knobImage.rect().center().x, 189, 1e-3);
    EXPECT_NEAR(pad.position.x, 300 / 99.0f, 1e-5);
    pad.ResetPad();
    EXPECT_EQ(pad.position, sl::Vec2(0, 0));

    // Without the circle the knob is held inside the zone's rectangle.
    pad.isCircle = false;
    pad.UpdateMe(touch(1, TouchPhase::Began, 280, 220));
    pad.UpdateMe(touch(1, TouchPhase::Moved, 400, 400));
    // It is the knob's centre that is held in the zone, so at the corner (288, 230) part of the
    // knob reaches outside.
    EXPECT_NEAR(knobImage.rect().center().x, 90 + 198, 1e-3);
    EXPECT_NEAR(knobImage.rect().center().y, 32 + 198, 1e-3);
    EXPECT_EQ(knobImage.rect().width, 49.5f);
}

// The transform's position is a fraction of the screen: 0.25 × 800 = 200 and 0.5 × 480 = 240 give
// the zone's corner. The split is its centre, (250, 270): `left` is true for x below 250 and `up`
// for y below 270, and a touch exactly on the centre gives false for both.
TEST_F(WidgetTest, ButtonsTellTheHalfTheyWereTouchedIn) {
    sl::GameObject& go = scene().createObject("Button");
    go.transform().setPosition({0.25f, 0.5f, 0});  // a quarter of the screen across, half up
    go.addComponent<sl::ScreenOverlayImage>().setRect({0, 0, 100, 60});
    auto& button = go.addComponent<GuiButton>();
    button.StartMe();
    EXPECT_EQ(button.touchZone, (sl::Rect{200, 240, 100, 60}));
    struct Case {
        sl::Vec2 at;
        bool left, up;
    };
    const Case cases[] = {{{210, 250}, true, true}, {{290, 250}, false, true},
                          {{249, 299}, true, false}, {{250, 270}, false, false}};
    for (const Case& c : cases) {
        button.UpdateMe(touch(0, TouchPhase::Began, c.at.x, c.at.y));
        EXPECT_EQ(button.left, c.left) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(button.up, c.up) << c.at.x << ", " << c.at.y;
        button.ResetButton();
    }
}

// The rest mark is 20 % up the lever, at 100 + 40 = 140, with 160 px of travel above it to the top
// at 300. The touch zone also reaches 40 px below the lever, so it starts at 60 and is 240 px
// high.
TEST_F(WidgetTest, ThrottleLeverFollowsTheFingerAboveItsRestMark) {
    auto& lever = widget<GuiPadThrotle>("Lever", {0, 100, 50, 200});
    sl::GameObject& knob = scene().createObject("MobilePad", &lever.transform());
    auto& knobImage = knob.addComponent<sl::ScreenOverlayImage>();
    lever.StartMe();
    EXPECT_NEAR(lever.touchZone.y, 60, 1e-4);  // reaches 20 % below the lever
    EXPECT_NEAR(lever.touchZone.height, 240, 1e-4);
    EXPECT_FLOAT_EQ(lever.PositionY0, 140);
    EXPECT_FLOAT_EQ(lever.SizeYTop, 160);
    EXPECT_NEAR(knobImage.rect().center().y, 140, 1e-4);
    EXPECT_NEAR(knobImage.rect().height, 17.2f, 1e-4);

    // This sets the frame time that both updates below use: each one moves the knob's value by at
    // most 3 × 0.1 = 0.3 toward the target. The target for y 260 is (260 − 140) / 160 = 0.75, so
    // the value reads 0.3 and then 0.6.
    frame(0.1f);  // the knob follows at 3 per second
    lever.UpdateMe(touch(0, TouchPhase::Began, 25, 260));
    EXPECT_FLOAT_EQ(lever.targetPosition.y, 0.75f);
    EXPECT_NEAR(lever.position.y, 0.3f, 1e-5);
    lever.UpdateMe(touch(0, TouchPhase::Moved, 25, 460));  // above the lever: full throttle
    EXPECT_FLOAT_EQ(lever.targetPosition.y, 1);
    EXPECT_NEAR(lever.position.y, 0.6f, 1e-5);
    EXPECT_NEAR(knobImage.rect().center().y, 140 + 160 * 0.6f, 1e-3);
    lever.UpdateMe(touch(0, TouchPhase::Moved, 25, 70));  // below the mark: target kept
    EXPECT_FLOAT_EQ(lever.targetPosition.y, 1);
    // Negative values use the 40 px between the mark and the lever's bottom, not the 160 px above
    // it, so −0.5 puts the knob 20 px below the mark.
    lever.ThrottleCmdSet(-0.5f);
    EXPECT_NEAR(knobImage.rect().center().y, 140 - 20, 1e-3);
}

// Each axis is the pointer's pixel position divided by 300, doubled, less 1. So 225 gives 0.5 and
// 75 gives −0.5, and letting go returns both axes to 0.
TEST_F(WidgetTest, CanvasJoystickMapsASquareAtTheOriginToPlusMinusOne) {
    sl::GameObject& go = scene().createObject("Joystick");
    auto& stick = go.addComponent<MyControl>();  // no canvas: size stays 300 pixels
    struct Case {
        sl::Vec2 pointer, axes;
    };
    const Case cases[] = {{{150, 150}, {0, 0}}, {{0, 300}, {-1, 1}}, {{225, 75}, {0.5f, -0.5f}}};
    for (const Case& c : cases) {
        sl::PointerEventData e;
        e.position = c.pointer;
        stick.onDrag(e);
        EXPECT_FLOAT_EQ(stick.axeX, c.axes.x);
        EXPECT_FLOAT_EQ(stick.axeY, c.axes.y);
    }
    stick.onPointerUp({});
    EXPECT_EQ(stick.axeX, 0);
    EXPECT_EQ(stick.axeY, 0);
}

}  // namespace
