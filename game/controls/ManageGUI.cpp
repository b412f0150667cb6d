/*
 * Computes pad sizes from the screen values in Config, turns them into five rectangles, and pushes
 * these into the overlay images before starting the widgets on them. The order in awake matters:
 * the sizes must exist before SetControlRect uses them, and Config's ratio, DPI and size-class
 * flags must be set before awake runs. Changing hands repeats only the layout step and keeps the
 * computed sizes. ChangeControl is separate and just switches the two control groups.
 */
#include "game/controls/ManageGUI.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/device/Device.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/controls/GuiPad.h"
#include "game/controls/GuiPadHorizontale.h"
#include "game/controls/GuiPadVertical.h"
#include "game/controls/GuiPadXY.h"
#include "game/controls/GuiSteerWheel.h"
#include "game/core/Config.h"

SL_REGISTER_COMPONENT(ManageGUI) {
    t.field("ALL_Control", &ManageGUI::ALL_Control)
        .field("CAR_Control", &ManageGUI::CAR_Control)
        .field("CHAR_Control", &ManageGUI::CHAR_Control)
        .field("guiLeftPad", &ManageGUI::guiLeftPad)
        .field("padLeftPad", &ManageGUI::padLeftPad)
        .field("guiRightPad", &ManageGUI::guiRightPad)
        .field("padRightPad", &ManageGUI::padRightPad)
        .field("guiSteerPad", &ManageGUI::guiSteerPad)
        .field("padSteerPad", &ManageGUI::padSteerPad)
        .field("guiCharPad", &ManageGUI::guiCharPad)
        .field("padCharPad", &ManageGUI::padCharPad)
        .field("guiCenterPad", &ManageGUI::guiCenterPad)
        .field("padCenterPad", &ManageGUI::padCenterPad)
        .field("rehausseControl", &ManageGUI::rehausseControl)
        .handler("SetControlRect", &ManageGUI::SetControlRect)
        .handler("ChangeControl", &ManageGUI::ChangeControl)
        .handler("UpdateLeftMode", &ManageGUI::UpdateLeftMode);
}

void ManageGUI::awake() {
    Config::MyGUI = this;
    Config::AllControl = ALL_Control;
    ComputeSizes();
    TintOverlays();
    SetControlRect();
}

void ManageGUI::ComputeSizes() {
    // The tablet branches swap the width ratio for a DPI-based one, and std::min lets that only
    // shrink a pad. With a ratio of 1 on a 132 DPI Tablette, r becomes about 1.29, so size_Pad
    // drops from 198 to about 187 while pad_32 stays at 32, below its cap of about 41.
    float r = Config::WidthRatio;
    size_Pad = 198 * r;
    pad_32 = 32 * r;
    // Tablets size the pads by physical size rather than by pixels, so they stay thumb-sized.
    if (Config::Tablette) {
        r = Config::screenDPI * 1.6f / 164;
        size_Pad = std::min(size_Pad, 145 * r);
        pad_32 = std::min(pad_32, 32 * r);
    }
    if (Config::MiniTablette) {
        r = Config::screenDPI * 1.6f / 306;
        size_Pad = std::min(size_Pad, 192 * r);
        pad_32 = std::min(pad_32, 32 * r);
    }
    if (Config::Mini) {
        // Replaces the sizes outright, with no cap, using whichever r the branches above left.
        size_Pad = 204 * r;
        pad_32 = 20 * r;
    }
}

void ManageGUI::TintOverlays() {
    // The pedal's and buttons' visible graphics are on the canvas; their overlays only catch
    // touches.
    const sl::Color clear{0, 0, 0, 0};
    const sl::Color grey{0.5f, 0.5f, 0.5f, 100.0f / 255.0f};
    if (auto* image = guiLeftPad.get()) image->color = clear;
    if (auto* image = guiRightPad.get()) image->color = clear;
    if (auto* image = guiSteerPad.get()) image->color = grey;
    if (auto* image = guiCharPad.get()) image->color = grey;
}

ManageGUI::Layout ManageGUI::ComputeLayout(float W, float H, float s, float p, float k,
                                           bool leftHand) {
    const float a = p / 4;
    // Replaces only the pedal and button rectangles; the other three are still computed.
    const bool fixedScreen = W == 960 && H == 540;  // a screen the layout was tuned for by hand
    Layout l;
    float x0 = leftHand ? W - s - (a + p) : p + a;
    l.pedal = fixedScreen ? sl::Rect{635, 92, 305, 188}
                          : sl::Rect{x0 - 165, a + p + k, 1.4f * s, 0.8f * s};
    float x1 = leftHand ? p : W - 1.35f * s - p;
    l.buttons = fixedScreen ? sl::Rect{40, 86, 300, 162}
                            : sl::Rect{x1 + 80, a + p + k, 1.5f * s, 0.75f * s};
    l.wheel = {leftHand ? p : W - 1.1f * s - p, p + k, 1.1f * s, 1.1f * s};
    l.joystick = {90, p + k, s, s};
    float side = 1.35f * s + 2 * p;  // room kept for the controls on each side
    // The strip between the two sides, from 35% to 85% of the height. For 1280 x 720 with s = 198
    // and p = 32, side is 331.3, so the area starts at x = 331.3, y = 252 and measures 617.4 x
    // 360.
    l.dragArea = {side, 0.35f * H, W - 2 * side, 0.5f * H};
    return l;
}

// Each rectangle is set before its widget's StartMe, because StartMe takes the touch zone from the
// overlay image; the other way round, the widget would keep the old zone. Running this again
// restarts the widgets too: the wheel, for one, goes back to angle 0. Missing images or widgets
// are skipped.
void ManageGUI::SetControlRect() {
    const sl::Device& device = engine().device();
    Layout l = ComputeLayout(float(device.screenWidth()), float(device.screenHeight()), size_Pad,
                             pad_32, rehausseControl, Config::leftHand);
    auto place = [](const sl::Ref<sl::ScreenOverlayImage>& image, const sl::Rect& r) {
        if (auto* i = image.get()) i->setRect(r);
    };
    place(guiLeftPad, l.pedal);
    if (auto* pad = padLeftPad.get()) pad->StartMe();
    place(guiRightPad, l.buttons);
    if (auto* pad = padRightPad.get()) pad->StartMe();
    place(guiSteerPad, l.wheel);
    if (auto* pad = padSteerPad.get()) pad->StartMe();
    place(guiCharPad, l.joystick);
    if (auto* pad = padCharPad.get()) pad->StartMe(size_Pad);
    place(guiCenterPad, l.dragArea);
    if (auto* pad = padCenterPad.get()) pad->StartMe();
}

// Call this after each change of Config::PlayerControl; awake and SetControlRect do not.
void ManageGUI::ChangeControl() {
    if (auto* group = CAR_Control.get())
        group->setActive(Config::PlayerControl == PlayerControlEnum::Car);
    if (auto* group = CHAR_Control.get())
        group->setActive(Config::PlayerControl == PlayerControlEnum::Character);
}

void ManageGUI::UpdateLeftMode() { SetControlRect(); }
