/*
 * Redraws the pedal and steering-button pictures every frame from the touch zones and state of the
 * widgets in Config::MyGUI, so the pictures follow any new layout. lateUpdate cuts the two zones
 * into five parts and decides which are held; place then clips, positions, fades and colours one
 * part's frame and icon. start must have saved the frames' colours first, because place builds
 * every colour from them. Zones are in screen pixels and are divided by the canvas scale only when
 * written to a widget.
 */
#include "game/controls/PadArtwork.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/device/Device.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/controls/GuiPadHorizontale.h"
#include "game/controls/GuiPadVertical.h"
#include "game/controls/ManageGUI.h"
#include "game/core/Config.h"

SL_REGISTER_COMPONENT(PadArtwork) {
    t.field("brakeFrame", &PadArtwork::brakeFrame)
        .field("brakeIcon", &PadArtwork::brakeIcon)
        .field("gasFrame", &PadArtwork::gasFrame)
        .field("gasIcon", &PadArtwork::gasIcon)
        .field("nitroFrame", &PadArtwork::nitroFrame)
        .field("nitroIcon", &PadArtwork::nitroIcon)
        .field("leftFrame", &PadArtwork::leftFrame)
        .field("leftIcon", &PadArtwork::leftIcon)
        .field("rightFrame", &PadArtwork::rightFrame)
        .field("rightIcon", &PadArtwork::rightIcon)
        .field("idleAlpha", &PadArtwork::idleAlpha)
        .field("heldLighten", &PadArtwork::heldLighten)
        .field("minVisible", &PadArtwork::minVisible)
        .field("iconScale", &PadArtwork::iconScale);
}

namespace {
// Puts a widget at a screen-pixel rectangle, for a parent that covers the whole canvas.
void setScreenRect(sl::UiImage& image, const sl::Rect& r, float scale) {
    sl::RectTransform* rt = image.rectTransform();
    if (!rt) return;
    // With anchors and pivot at the corner, anchoredPosition is the rectangle's corner and
    // sizeDelta its full size. At a scale of 2, a 300-pixel width becomes 150 canvas units.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x / scale, r.y / scale};
    rt->sizeDelta = {r.width / scale, r.height / scale};
}

void show(const sl::Ref<sl::UiImage>& image, bool on) {
    if (sl::UiImage* i = image.get(); i && i->gameObject().activeSelf() != on)
        i->gameObject().setActive(on);
}
}  // namespace

void PadArtwork::start() {
    const sl::Ref<sl::UiImage>* frames[kParts] = {&brakeFrame, &gasFrame, &nitroFrame, &leftFrame,
                                                  &rightFrame};
    // Saved once because place overwrites the colour; lightening the current colour instead would
    // push a held frame closer to white every frame.
    for (int i = 0; i < kParts; ++i)
        if (sl::UiImage* f = frames[i]->get()) frameColors_[size_t(i)] = f->color;
}

void PadArtwork::lateUpdate() {
    ManageGUI* gui = Config::MyGUI.get();
    if (!gui) return;
    sl::Canvas* canvas = gameObject().getComponentInParent<sl::Canvas>();
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (scale <= 0) return;
    const sl::Device& device = engine().device();
    const sl::Rect screen{0, 0, float(device.screenWidth()), float(device.screenHeight())};

    GuiPadVertical* pedal = gui->padLeftPad.get();
    bool pedalShown = pedal && pedal->gameObject().activeInHierarchy();
    sl::Rect z = pedal ? pedal->touchZone : sl::Rect{};
    bool pressed = pedal && pedal->status != Config::touchNone;
    float nosX = pedal ? pedal->PositionNosX : 0, nosY = pedal ? pedal->PositionNosY : 0;
    // The nitro corner (nosX, nosY) splits the zone: brake takes the full height to its left, and
    // gas and nitro share the right. For a 300 x 160 zone at the origin with the corner at (120,
    // 100), brake is 120 x 160, gas 180 x 100 and nitro 180 x 60.
    place(Brake, pedalShown, {z.x, z.y, nosX - z.x, z.height},
          pressed && pedal->position.y < 0, scale, screen);
    place(Gas, pedalShown, {nosX, z.y, z.xMax() - nosX, nosY - z.y},
          pressed && pedal->position.y > 0, scale, screen);
    place(Nitro, pedalShown, {nosX, nosY, z.xMax() - nosX, z.yMax() - nosY},
          pressed && pedal->position.x > 0, scale, screen);

    GuiPadHorizontale* buttons = gui->padRightPad.get();
    bool buttonsShown = buttons && buttons->gameObject().activeInHierarchy();
    sl::Rect b = buttons ? buttons->touchZone : sl::Rect{};
    bool steering = buttons && buttons->status != Config::touchNone;
    // Uses targetPosition, not the position that steers the car; a value of exactly 0 lights
    // neither half.
    place(Left, buttonsShown, {b.x, b.y, b.width / 2, b.height},
          steering && buttons->targetPosition.x < 0, scale, screen);
    place(Right, buttonsShown, {b.x + b.width / 2, b.y, b.width / 2, b.height},
          steering && buttons->targetPosition.x > 0, scale, screen);
}

void PadArtwork::place(Part part, bool shown, sl::Rect rect, bool held, float scale,
                       sl::Rect screen) {
    // Part indexes both arrays and frameColors_, so the order here must match the one in start().
    const sl::Ref<sl::UiImage>* frames[kParts] = {&brakeFrame, &gasFrame, &nitroFrame, &leftFrame,
                                                  &rightFrame};
    const sl::Ref<sl::UiImage>* icons[kParts] = {&brakeIcon, &gasIcon, &nitroIcon, &leftIcon,
                                                 &rightIcon};
    const sl::Ref<sl::UiImage>& frame = *frames[part];
    const sl::Ref<sl::UiImage>& icon = *icons[part];
    // The layout may put part of a zone off screen; only the reachable part is drawn.
    sl::Rect r = rect.intersect(screen);
    // A part starting at x = -125 and 225 wide keeps 100 pixels after clipping. If either side
    // falls below minVisible, frame and icon are both hidden.
    bool visible = shown && r.width >= minVisible && r.height >= minVisible;
    show(frame, visible);
    show(icon, visible);
    if (!visible) return;
    float fade = held ? 1.0f : idleAlpha;
    const float inset = 3;
    if (sl::UiImage* f = frame.get()) {
        setScreenRect(*f, {r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset},
                      scale);
        f->setFadeAlpha(fade);
        sl::Color base = frameColors_[part];
        // Moves each channel towards white by heldLighten: a base of 0.4 with 0.5 gives 0.4 + 0.6
        // * 0.5 = 0.7. Alpha stays as saved, since the fade is set separately.
        f->color = held ? sl::Color(base.r + (1 - base.r) * heldLighten,
                                    base.g + (1 - base.g) * heldLighten,
                                    base.b + (1 - base.b) * heldLighten, base.a)
                        : base;
    }
    if (sl::UiImage* i = icon.get()) {
        // The shorter side sets the size, so the icon stays square: a 180 x 100 part with
        // iconScale 0.6 gets a 60-pixel icon in its centre.
        float side = std::min(r.width, r.height) * iconScale;
        sl::Vec2 c = r.center();
        setScreenRect(*i, {c.x - side / 2, c.y - side / 2, side, side}, scale);
        i->setFadeAlpha(fade);
    }
}
