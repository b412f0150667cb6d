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

// The focus switch that shows the right control group may have run before this registered
// itself (the scene's first focus is set while objects wake up): match the control now.
void ManageGUI::start() { ChangeControl(); }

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

namespace {

// Zones that share no more than an edge (to rounding) do not overlap.
constexpr float kTouching = 1e-3f;

bool overlaps(const sl::Rect& a, const sl::Rect& b) {
    sl::Rect i = a.intersect(b);
    return i.width > kTouching && i.height > kTouching;
}

// Shrinks a rectangle larger than the screen about its centre, then slides it wholly on.
sl::Rect onScreen(sl::Rect r, float W, float H) {
    if (r.width > W) {
        r.x += (r.width - W) / 2;
        r.width = W;
    }
    if (r.height > H) {
        r.y += (r.height - H) / 2;
        r.height = H;
    }
    r.x = std::clamp(r.x, 0.0f, W - r.width);
    r.y = std::clamp(r.y, 0.0f, H - r.height);
    return r;
}

// Two side-by-side controls that overlap move apart, each towards its own screen edge as far as
// there is room (sharing the move); what cannot be moved away is taken off their inner edges.
void separate(sl::Rect& a, sl::Rect& b, float W) {
    if (!overlaps(a, b)) return;
    sl::Rect& l = a.center().x <= b.center().x ? a : b;
    sl::Rect& r = &l == &a ? b : a;
    float over = l.xMax() - r.x;
    const float roomL = l.x, roomR = W - r.xMax();
    const float moveL = std::min(over - std::min(over / 2, roomR), roomL);
    const float moveR = std::min(over - moveL, roomR);
    l.x -= moveL;
    r.x += moveR;
    float rest = l.xMax() - r.x;
    if (rest > 0) {
        l.width = std::max(0.0f, l.width - rest / 2);
        r.width = std::max(0.0f, r.width - rest / 2);
        r.x += rest / 2;
    }
}

// The camera drag area gives way to a control it overlaps: of the four ways to cut it clear
// (above, below, beside on either side) it keeps the one with the most area.
sl::Rect giveWay(const sl::Rect& area, const sl::Rect& control) {
    if (!overlaps(area, control)) return area;
    const sl::Rect cuts[] = {
        {area.x, control.yMax(), area.width, area.yMax() - control.yMax()},
        {area.x, area.y, area.width, control.y - area.y},
        {control.xMax(), area.y, area.xMax() - control.xMax(), area.height},
        {area.x, area.y, control.x - area.x, area.height},
    };
    sl::Rect best{area.center().x, area.center().y, 0, 0};
    for (const sl::Rect& c : cuts)
        if (c.width > 0 && c.height > 0 && c.width * c.height > best.width * best.height) best = c;
    return best;
}

}  // namespace

ManageGUI::Layout ManageGUI::FitToScreen(Layout l, float W, float H) {
    for (sl::Rect* r : {&l.pedal, &l.buttons, &l.wheel, &l.joystick, &l.dragArea})
        *r = onScreen(*r, W, H);
    // The pedal shows with the buttons or with the wheel, by scheme; the joystick alone on foot;
    // the drag area always.
    separate(l.pedal, l.buttons, W);
    separate(l.pedal, l.wheel, W);
    for (const sl::Rect* control : {&l.pedal, &l.buttons, &l.wheel, &l.joystick})
        l.dragArea = giveWay(l.dragArea, *control);
    return l;
}

void ManageGUI::SetControlRect() {
    const sl::Device& device = engine().device();
    const float W = float(device.screenWidth()), H = float(device.screenHeight());
    // The formulas were tuned on a few phones; elsewhere they reach off the screen or put two
    // zones under one thumb, which the fit mends.
    Layout l = FitToScreen(
        ComputeLayout(W, H, size_Pad, pad_32, rehausseControl, Config::leftHand), W, H);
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
