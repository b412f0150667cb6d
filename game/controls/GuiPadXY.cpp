/*
 * Drives a two-axis stick: a finger sets an output relative to the zone's centre, and a knob image
 * follows it within a circle or the zone's rectangle. StartMe computes the resting geometry that
 * ResetPad and the knob code reuse. Knob and output are worked out separately, so the pad still
 * gives values when no knob exists.
 */
#include "game/controls/GuiPadXY.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

SL_REGISTER_COMPONENT(GuiPadXY) { t.field("isCircle", &GuiPadXY::isCircle); }

void GuiPadXY::StartMe(float sizePad) {
    isActive = true;
    position = targetPosition = {0, 0};
    takeZone();
    sl::Transform* knob = transform().find("MobilePad");
    guiMobilePad = knob ? knob->gameObject().getComponent<sl::ScreenOverlayImage>() : nullptr;
    if (!guiMobilePad)
        sl::Log::warning(transform().path() + ": GuiPadXY has no knob (child \"MobilePad\" with a "
                         "ScreenOverlayImage)");
    // A sizePad of 400 gives a knob 100 wide, whose corner rests 50 left of and below the centre.
    mobilePadWidth = 0.25f * sizePad;
    mobilePadWidthDIV2 = mobilePadWidth / 2;
    cercleMobilePad = {0, 0};
    // The circle's radius is half the zone's height, even when the zone is wider.
    cercleMobilePadRayon = touchZoneHDiv2;
    mobilePadXcenter = guiCenter.x - mobilePadWidthDIV2;
    mobilePadYcenter = guiCenter.y - mobilePadWidthDIV2;
    MobilePadRect = {mobilePadXcenter, mobilePadYcenter, mobilePadWidth, mobilePadWidth};
    if (sl::ScreenOverlayImage* image = guiMobilePad.get()) image->setRect(MobilePadRect);
}

void GuiPadXY::ResetPad() {
    TouchWidget::ResetPad();
    position = targetPosition = {0, 0};
    MobilePadRect = {mobilePadXcenter, mobilePadYcenter, mobilePadWidth, mobilePadWidth};
    if (sl::ScreenOverlayImage* image = guiMobilePad.get()) image->setRect(MobilePadRect);
}

void GuiPadXY::onDisable() { ResetPad(); }

// Takes y before x; callers must keep that order.
void GuiPadXY::MobilePadUpdate(float posY, float posX) {
    if (isCircle) {
        cercleMobilePad = {posX - guiCenter.x, posY - guiCenter.y};
        float length = glm::length(cercleMobilePad);
        if (length > cercleMobilePadRayon) {
            // Past the edge the knob stays on the circle, in the finger's direction.
            cercleMobilePad *= cercleMobilePadRayon / length;
            // The resting corner already includes half the knob's width, so adding the offset
            // centres the knob on the point.
            placeKnob(mobilePadXcenter + cercleMobilePad.x, mobilePadYcenter + cercleMobilePad.y);
        } else {
            placeKnob(posX - mobilePadWidthDIV2, posY - mobilePadWidthDIV2);
        }
        return;
    }
    // The knob's centre is clamped, so up to half of it may stick out of the zone.
    float x = std::clamp(posX, guiCenter.x - touchZoneWDiv2, guiCenter.x + touchZoneWDiv2);
    float y = std::clamp(posY, guiCenter.y - touchZoneHDiv2, guiCenter.y + touchZoneHDiv2);
    placeKnob(x - mobilePadWidthDIV2, y - mobilePadWidthDIV2);
}

void GuiPadXY::placeKnob(float cornerX, float cornerY) {
    sl::ScreenOverlayImage* image = guiMobilePad.get();
    if (image) MobilePadRect = image->rect();  // the knob keeps its own size
    MobilePadRect.x = cornerX;
    MobilePadRect.y = cornerY;
    if (image) image->setRect(MobilePadRect);
}

void GuiPadXY::onTouch(const sl::Touch& touch) {
    const sl::Vec2 p = touch.position;
    // On release the knob jumps back to rest, while the output below is still taken from this
    // touch.
    if (status == Config::touchUp)
        placeKnob(mobilePadXcenter, mobilePadYcenter);
    else
        MobilePadUpdate(p.y, p.x);
    // Unlike the knob, the output is not held to the zone.
    targetPosition = {touchZoneWDiv2 > 0 ? (p.x - guiCenter.x) / touchZoneWDiv2 : 0,
                      touchZoneHDiv2 > 0 ? (p.y - guiCenter.y) / touchZoneHDiv2 : 0};
    // The output follows directly, without smoothing: 150 pixels from the centre with a half-width
    // of 100 gives 1.5.
    position = targetPosition;
}
