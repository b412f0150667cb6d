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
#include "game/core/StartUp.h"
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

TEST_F(LayoutTest, LayoutFormulasGiveTheirRectanglesForEachScreenAndHand) {
    struct Case {
        float w, h, s, p;
        bool leftHand;
        sl::Rect pedal, buttons, wheel, joystick, dragArea;
    };
    // An 800 × 480 phone has no size class: pads of 198 px and margins of 32 px.
    const Case cases[] = {
        {800, 480, 198, 32, false, {-125, 40, 277.2f, 158.4f}, {580.7f, 40, 297, 148.5f},
         {550.2f, 32, 217.8f, 217.8f}, {90, 32, 198, 198}, {331.3f, 168, 137.4f, 240}},
        {800, 480, 198, 32, true, {397, 40, 277.2f, 158.4f}, {112, 40, 297, 148.5f},
         {32, 32, 217.8f, 217.8f}, {90, 32, 198, 198}, {331.3f, 168, 137.4f, 240}},
        // 960 × 540 takes fixed pedal and button rectangles, whatever the hand.
        {960, 540, 237.6f, 38.4f, false, {635, 92, 305, 188}, {40, 86, 300, 162},
         {660.24f, 38.4f, 261.36f, 261.36f}, {90, 38.4f, 237.6f, 237.6f},
         {397.56f, 189, 164.88f, 270}},
        {960, 540, 237.6f, 38.4f, true, {635, 92, 305, 188}, {40, 86, 300, 162},
         {38.4f, 38.4f, 261.36f, 261.36f}, {90, 38.4f, 237.6f, 237.6f},
         {397.56f, 189, 164.88f, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.leftHand ? " left" : " right"));
        ManageGUI::Layout l = ManageGUI::ComputeLayout(c.w, c.h, c.s, c.p, 0, c.leftHand);
        expectRect(l.pedal, c.pedal, "pedal");
        expectRect(l.buttons, c.buttons, "buttons");
        expectRect(l.wheel, c.wheel, "wheel");
        expectRect(l.joystick, c.joystick, "joystick");
        expectRect(l.dragArea, c.dragArea, "drag area");
    }
}

TEST_F(LayoutTest, WidgetsTakeTheFittedRectanglesForEachScreenAndHand) {
    struct Case {
        int w, h;
        bool leftHand;
        sl::Rect pedal, buttons, wheel, joystick, dragArea;
    };
    const Case cases[] = {
        // The formulas put the pedal 125 px and the buttons 78 px off the screen: both slide on.
        {800, 480, false, {0, 40, 277.2f, 158.4f}, {503, 40, 297, 148.5f},
         {550.2f, 32, 217.8f, 217.8f}, {90, 32, 198, 198}, {331.3f, 168, 137.4f, 240}},
        // The formulas overlap the brake and the right button by 12 px: each moves away 6 px,
        // and the drag area starts above the pedal it reached into.
        {800, 480, true, {403, 40, 277.2f, 158.4f}, {106, 40, 297, 148.5f},
         {32, 32, 217.8f, 217.8f}, {90, 32, 198, 198}, {331.3f, 198.4f, 137.4f, 209.6f}},
        // The fixed rectangles of 960 × 540 fit the left hand as they are.
        {960, 540, true, {635, 92, 305, 188}, {40, 86, 300, 162},
         {38.4f, 38.4f, 261.36f, 261.36f}, {90, 38.4f, 237.6f, 237.6f},
         {397.56f, 189, 164.88f, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.leftHand ? " left" : " right"));
        setScreen(c.w, c.h);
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
        for (TouchWidget* w : std::initializer_list<TouchWidget*>{
                 gui->padLeftPad.get(), gui->padRightPad.get(), gui->padSteerPad.get(),
                 gui->padCharPad.get(), gui->padCenterPad.get()})
            EXPECT_TRUE(w->isActive);
        // The pedal and buttons only catch touches; their faces are on the canvas.
        EXPECT_EQ(gui->guiLeftPad->color, sl::Color(0, 0, 0, 0));
        EXPECT_EQ(gui->guiRightPad->color, sl::Color(0, 0, 0, 0));
        EXPECT_EQ(gui->guiCharPad->color, sl::Color(0.5f, 0.5f, 0.5f, 100.0f / 255));
        scene().destroyImmediate(controls);
    }
}

TEST_F(LayoutTest, EveryControlIsOnScreenAndNoTwoZonesOverlapOnAnyScreen) {
    // Phones, small tablets and tablets from the smallest to the largest class, both ways up
    // where it differs, at the densities devices report.
    const std::pair<int, int> screens[] = {
        {640, 360},   {800, 480},   {854, 480},   {960, 540},   {1024, 600},  {1280, 720},
        {1280, 800},  {1024, 768},  {1920, 1080}, {1920, 1200}, {2048, 1536}, {2160, 1080},
        {2400, 1080}, {2560, 1440}, {2560, 1600}, {2960, 1440},
    };
    const float dpis[] = {120, 160, 240, 320, 480, 640};
    const float kEdge = 1e-3f;  // float rounding at the screen's edge
    auto overlap = [](const sl::Rect& a, const sl::Rect& b) {
        sl::Rect i = a.intersect(b);
        return i.width > 1e-3f && i.height > 1e-3f;
    };
    for (auto [w, h] : screens)
        for (float dpi : dpis)
            for (bool leftHand : {false, true}) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " at " << dpi
                                                << (leftHand ? " left" : " right"));
                setScreen(w, h, dpi);
                StartUp::ComputeScreenMetrics(w, h, dpi);
                Config::leftHand = leftHand;
                sl::GameObject& controls = spawnControls();
                ManageGUI& gui = *Config::MyGUI;
                const sl::Rect pedal = gui.padLeftPad->touchZone, buttons = gui.padRightPad->touchZone,
                               wheel = gui.padSteerPad->touchZone, joystick = gui.padCharPad->touchZone,
                               drag = gui.padCenterPad->touchZone;
                const sl::Rect screen{0, 0, float(w), float(h)};
                for (const sl::Rect& r : {pedal, buttons, wheel, joystick, drag}) {
                    SCOPED_TRACE(testing::Message() << "zone " << r.x << ", " << r.y << ", "
                                                    << r.width << " x " << r.height);
                    EXPECT_GE(r.x, -kEdge);
                    EXPECT_GE(r.y, -kEdge);
                    EXPECT_LE(r.xMax(), screen.xMax() + kEdge);
                    EXPECT_LE(r.yMax(), screen.yMax() + kEdge);
                    EXPECT_GT(r.width, 0);
                    EXPECT_GT(r.height, 0);
                }
                // Zones shown together: the pedal with the buttons (buttons scheme) or the
                // wheel (wheel scheme), the joystick on foot, the drag area always.
                EXPECT_FALSE(overlap(pedal, buttons));
                EXPECT_FALSE(overlap(pedal, wheel));
                for (const sl::Rect& r : {pedal, buttons, wheel, joystick})
                    EXPECT_FALSE(overlap(drag, r));
                scene().destroyImmediate(controls);
            }
}

TEST_F(LayoutTest, SwitchingHandsRedoesTheLayoutAndRestartsTheWidgets) {
    spawnControls();
    ManageGUI& gui = *Config::MyGUI;
    GuiPadVertical& pedal = *gui.padLeftPad;
    expectRect(pedal.touchZone, {403, 40, 277.2f, 158.4f}, "left hand");
    pedal.UpdateMe(touch(0, sl::TouchPhase::Began, 600, 60));
    ASSERT_EQ(pedal.status, Config::touchDown);
    Config::leftHand = false;
    gui.UpdateLeftMode();
    expectRect(pedal.touchZone, {0, 40, 277.2f, 158.4f}, "right hand");
    EXPECT_NEAR(pedal.PositionNosX, 0.49f * 277.2f, 1e-3);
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

TEST_F(LayoutTest, PedalAndButtonFacesCoverTheReachablePartOfEachZoneAndLightWhenHeld) {
    engine->addSystem(std::make_unique<sl::UiSystem>(*engine));
    spawnControls();
    ManageGUI& gui = *Config::MyGUI;
    auto* art = gui.gameObject().getComponentInChildren<PadArtwork>();
    ASSERT_NE(art, nullptr);
    frame();
    auto screenRect = [](const sl::Ref<sl::UiImage>& image) {
        return image->rectTransform()->screenRect();
    };
    // Left hand on 800 × 480: pedal (403, 40, 277.2, 158.4), split at x 538.8 and y 135.04.
    EXPECT_TRUE(art->gasFrame->gameObject().activeSelf());
    sl::Rect gas = screenRect(art->gasFrame);
    EXPECT_NEAR(gas.x, 538.83f + 3, 0.05);
    EXPECT_NEAR(gas.xMax(), 680.2f - 3, 0.05);
    EXPECT_NEAR(screenRect(art->nitroFrame).y, 135.04f + 3, 0.05);
    EXPECT_NEAR(screenRect(art->leftFrame).xMax(), 254.5f - 3, 0.05);
    EXPECT_FLOAT_EQ(art->gasFrame->fadeAlpha(), art->idleAlpha);

    // Holding the boost lights the boost part only.
    GuiPadVertical& pedal = *gui.padLeftPad;
    pedal.UpdateMe(touch(0, sl::TouchPhase::Began, 600, 180));
    frame();
    EXPECT_FLOAT_EQ(art->nitroFrame->fadeAlpha(), 1);
    EXPECT_FLOAT_EQ(art->gasFrame->fadeAlpha(), art->idleAlpha);

    // Right hand: the pedal slid on from beyond the left edge, so the brake is drawn whole.
    Config::leftHand = false;
    gui.UpdateLeftMode();
    frame();
    EXPECT_TRUE(art->brakeFrame->gameObject().activeSelf());
    EXPECT_NEAR(screenRect(art->brakeFrame).x, 3, 0.05);
    EXPECT_NEAR(screenRect(art->gasFrame).x, 0.49f * 277.2f + 3, 0.05);
    EXPECT_NEAR(screenRect(art->rightFrame).xMax(), 800 - 3, 0.05);
    // Faces go with their widget.
    gui.padRightPad->gameObject().setActive(false);
    frame();
    EXPECT_FALSE(art->leftFrame->gameObject().activeSelf());
    EXPECT_FALSE(art->rightIcon->gameObject().activeSelf());
    EXPECT_TRUE(art->gasIcon->gameObject().activeSelf());
}

}  // namespace
