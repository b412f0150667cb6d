// The control layout: the widget rectangles for each screen and hand, the pad sizes of each
// screen class, the control group shown for each control state, and the confirm buttons.
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/controls/GuiPad.h"
#include "game/controls/GuiPadHorizontale.h"
#include "game/controls/GuiPadVertical.h"
#include "game/controls/GuiPadXY.h"
#include "game/controls/GuiSteerWheel.h"
#include "game/controls/ManageGUI.h"
#include "game/controls/PadArtwork.h"
#include "tests/game/controls/ControlsTest.h"

namespace {

using LayoutTest = ControlsTest;

// Compares to within 0.01 px, because the expected rectangles are written as rounded decimals of
// scaled sizes. The label goes into the failure message, since one test checks many rectangles
// through this helper.
void expectRect(const sl::Rect& actual, const sl::Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01) << what;
}

// The expected numbers can be traced from the pad size and the margin. On 800 × 480 the wheel is
// 1.1 × 198 = 217.8 px wide, so for the right hand it starts at 800 − 32 − 217.8 = 550.2 and for
// the left hand at the margin, 32. On 960 × 540 the ratio 1.2 turns 198 into 237.6 and 32 into
// 38.4, which gives a wheel of 261.36 px.
TEST_F(LayoutTest, WidgetRectanglesFollowTheScreenAndTheHand) {
    struct Case {
        int w, h;
        bool leftHand;
        sl::Rect pedal, buttons, wheel, joystick, dragArea;
    };
    // An 800 × 480 phone has no size class: pads of 198 px and margins of 32 px.
    const Case cases[] = {
        {800, 480, false, {-125, 40, 277.2f, 158.4f}, {580.7f, 40, 297, 148.5f},
         {550.2f, 32, 217.8f, 217.8f}, {90, 32, 198, 198}, {331.3f, 168, 137.4f, 240}},
        {800, 480, true, {397, 40, 277.2f, 158.4f}, {112, 40, 297, 148.5f},
         {32, 32, 217.8f, 217.8f}, {90, 32, 198, 198}, {331.3f, 168, 137.4f, 240}},
        // 960 × 540 takes fixed pedal and button rectangles, whatever the hand.
        {960, 540, false, {635, 92, 305, 188}, {40, 86, 300, 162},
         {660.24f, 38.4f, 261.36f, 261.36f}, {90, 38.4f, 237.6f, 237.6f},
         {397.56f, 189, 164.88f, 270}},
        {960, 540, true, {635, 92, 305, 188}, {40, 86, 300, 162},
         {38.4f, 38.4f, 261.36f, 261.36f}, {90, 38.4f, 237.6f, 237.6f},
         {397.56f, 189, 164.88f, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.leftHand ? " left" : " right"));
        setScreen(c.w, c.h);
        // The ratio and the hand must be in Config before the spawn, because the rectangles are
        // checked straight after it with no further layout call.
        Config::WidthRatio = float(c.w) / 800;
        Config::leftHand = c.leftHand;
        sl::GameObject& controls = spawnControls();
        ManageGUI* gui = Config::MyGUI.get();
        ASSERT_NE(gui, nullptr);
        EXPECT_EQ(&gui->gameObject(), &controls);
        EXPECT_EQ(Config::AllControl.get(), gui->ALL_Control.get());
        // Each rectangle is applied to the overlay and taken as the started widget's zone.
        expectRect(gui->guiLeftPad->rect(), c.pedal, "pedal");
        expectRect(gui->padLeftPad->touchZone, c.pedal, "pedal zone");
        expectRect(gui->guiRightPad->rect(), c.buttons, "buttons");
        expectRect(gui->padRightPad->touchZone, c.buttons, "buttons zone");
        expectRect(gui->padSteerPad->touchZone, c.wheel, "wheel");
        expectRect(gui->guiCharPad->rect(), c.joystick, "joystick");
        expectRect(gui->padCharPad->touchZone, c.joystick, "joystick zone");
        expectRect(gui->guiCenterPad->rect(), c.dragArea, "drag area");
        expectRect(gui->padCenterPad->touchZone, c.dragArea, "drag area zone");
        // The list type is spelled out because the five pointers have different classes, from
        // which a plain braced list cannot deduce one element type.
        for (TouchWidget* w : std::initializer_list<TouchWidget*>{
                 gui->padLeftPad.get(), gui->padRightPad.get(), gui->padSteerPad.get(),
                 gui->padCharPad.get(), gui->padCenterPad.get()})
            EXPECT_TRUE(w->isActive);
        // The pedal and buttons only catch touches; their faces are on the canvas.
        EXPECT_EQ(gui->guiLeftPad->color, sl::Color(0, 0, 0, 0));
        EXPECT_EQ(gui->guiRightPad->color, sl::Color(0, 0, 0, 0));
        EXPECT_EQ(gui->guiCharPad->color, sl::Color(0.5f, 0.5f, 0.5f, 100.0f / 255));
        // Removed before the next case spawns its own controls, so two sets never exist side by
        // side.
        scene().destroyImmediate(controls);
    }
}

// Changes hands while the pedal is held. UpdateLeftMode has to move the touch zone and also
// restart the widget; otherwise the split marks would still belong to the old zone and the held
// finger's output would live on.
TEST_F(LayoutTest, SwitchingHandsRedoesTheLayoutAndRestartsTheWidgets) {
    spawnControls();
    ManageGUI& gui = *Config::MyGUI;
    GuiPadVertical& pedal = *gui.padLeftPad;
    expectRect(pedal.touchZone, {397, 40, 277.2f, 158.4f}, "left hand");
    pedal.UpdateMe(touch(0, sl::TouchPhase::Began, 600, 60));
    ASSERT_EQ(pedal.status, Config::touchDown);
    Config::leftHand = false;
    gui.UpdateLeftMode();
    expectRect(pedal.touchZone, {-125, 40, 277.2f, 158.4f}, "right hand");
    // The mark lies 49 % across the zone and must move with it: −125 + 135.83 = 10.83, where the
    // left hand had 397 + 135.83 = 532.83.
    EXPECT_NEAR(pedal.PositionNosX, -125 + 0.49f * 277.2f, 1e-3);
    EXPECT_EQ(pedal.position, sl::Vec2(0, 0));
}

// Sets the ratio, the density and the class flags directly, so no real screen of that size is
// needed. For the tablet classes the smaller of a pixel size and a density size wins. The dense
// small tablet has 198 × 2.4 = 475.2 against 192 × 480 × 1.6 / 306 = 481.9, so pixels decide; at
// 300 dpi the density size is 301.2 and decides instead.
TEST_F(LayoutTest, PadSizesFollowTheScreenClass) {
    struct Case {
        const char* name;
        float widthRatio, dpi;
        bool tablet, smallTablet, small;
        float sizePad, pad32;
    };
    const Case cases[] = {
        {"phone 800", 1, 160, false, false, false, 198, 32},
        {"phone 1280", 1.6f, 320, false, false, false, 316.8f, 51.2f},
        // A 10" tablet at 2048 px: the pad by its density (145 × 264 × 1.6 / 164), the
        // margin by its pixels, whichever is smaller.
        {"tablet", 2.56f, 264, true, false, false, 145 * 264 * 1.6f / 164, 32 * 2.56f},
        // A dense 5" screen at 1920 px: the pixel sizes are already the smaller ones.
        {"small tablet", 2.4f, 480, false, true, false, 198 * 2.4f, 32 * 2.4f},
        {"small tablet, low density", 2.4f, 300, false, true, false, 192 * 300 * 1.6f / 306,
         32 * 300 * 1.6f / 306},
        {"small screen", 0.8f, 160, false, false, true, 204 * 0.8f, 20 * 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config::WidthRatio = c.widthRatio;
        Config::screenDPI = c.dpi;
        // All three class flags are written for every case, so a flag set by an earlier row cannot
        // carry over into the next one.
        Config::Tablette = c.tablet;
        Config::MiniTablette = c.smallTablet;
        Config::Mini = c.small;
        sl::GameObject& controls = spawnControls();
        EXPECT_NEAR(Config::MyGUI->size_Pad, c.sizePad, 1e-3);
        EXPECT_NEAR(Config::MyGUI->pad_32, c.pad32, 1e-3);
        scene().destroyImmediate(controls);
    }
}

// Character comes before Car so that the second row has to switch one group off and the other back
// on. Ragdoll and None must hide both groups, not leave the last one showing.
TEST_F(LayoutTest, TheControlGroupFollowsWhoThePlayerControls) {
    spawnControls();
    ManageGUI& gui = *Config::MyGUI;
    struct Case {
        PlayerControlEnum control;
        bool car, character;
    };
    const Case cases[] = {{PlayerControlEnum::Character, false, true},
                          {PlayerControlEnum::Car, true, false},
                          {PlayerControlEnum::Ragdoll, false, false},
                          {PlayerControlEnum::None, false, false}};
    for (const Case& c : cases) {
        Config::PlayerControl = c.control;
        gui.ChangeControl();
        EXPECT_EQ(gui.CAR_Control->activeSelf(), c.car) << int(c.control);
        EXPECT_EQ(gui.CHAR_Control->activeSelf(), c.character) << int(c.control);
    }
}

// Face rectangles and alphas are read only after a frame() that follows the change being tested.
// The faces are inset by 3 px from the touch parts they cover, which is the 3 added to or taken
// from the expected edges.
TEST_F(LayoutTest, PedalAndButtonFacesCoverTheReachablePartOfEachZoneAndLightWhenHeld) {
    engine->addSystem(std::make_unique<sl::UiSystem>(*engine));
    spawnControls();
    ManageGUI& gui = *Config::MyGUI;
    auto* art = gui.gameObject().getComponentInChildren<PadArtwork>();
    ASSERT_NE(art, nullptr);
    frame();
    // Gives the face's place in screen pixels, the same units as the touch zones it is compared
    // with.
    auto screenRect = [](const sl::Ref<sl::UiImage>& image) {
        return image->rectTransform()->screenRect();
    };
    // Left hand on 800 × 480: pedal (397, 40, 277.2, 158.4), split at x 532.8 and y 135.04.
    EXPECT_TRUE(art->gasFrame->gameObject().activeSelf());
    // The split is at 397 + 0.49 × 277.2 = 532.83 and the zone ends at 397 + 277.2 = 674.2. The
    // boost part starts at 40 + 0.6 × 158.4 = 135.04, and the two buttons meet halfway, at 112 +
    // 148.5 = 260.5.
    sl::Rect gas = screenRect(art->gasFrame);
    EXPECT_NEAR(gas.x, 532.83f + 3, 0.05);
    EXPECT_NEAR(gas.xMax(), 674.2f - 3, 0.05);
    EXPECT_NEAR(screenRect(art->nitroFrame).y, 135.04f + 3, 0.05);
    EXPECT_NEAR(screenRect(art->leftFrame).xMax(), 260.5f - 3, 0.05);
    EXPECT_FLOAT_EQ(art->gasFrame->fadeAlpha(), art->idleAlpha);

    // Holding the boost lights the boost part only.
    GuiPadVertical& pedal = *gui.padLeftPad;
    pedal.UpdateMe(touch(0, sl::TouchPhase::Began, 600, 180));
    frame();
    EXPECT_FLOAT_EQ(art->nitroFrame->fadeAlpha(), 1);
    EXPECT_FLOAT_EQ(art->gasFrame->fadeAlpha(), art->idleAlpha);

    // Right hand: the brake part is an 11 px sliver at the screen's edge and is not drawn.
    Config::leftHand = false;
    // The right-hand button zone runs to 580.7 + 297 = 877.7, past the 800 px screen, so the face
    // has to stop at 797, the screen's edge less the inset.
    gui.UpdateLeftMode();
    frame();
    EXPECT_FALSE(art->brakeFrame->gameObject().activeSelf());
    EXPECT_NEAR(screenRect(art->gasFrame).x, -125 + 0.49f * 277.2f + 3, 0.05);
    EXPECT_NEAR(screenRect(art->rightFrame).xMax(), 800 - 3, 0.05) << "clipped to the screen";
    // Faces go with their widget.
    gui.padRightPad->gameObject().setActive(false);
    frame();
    EXPECT_FALSE(art->leftFrame->gameObject().activeSelf());
    EXPECT_FALSE(art->rightIcon->gameObject().activeSelf());
    EXPECT_TRUE(art->gasIcon->gameObject().activeSelf());
}

}  // namespace
