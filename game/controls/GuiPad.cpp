/*
 * Turns a captured finger into a position, either raw pixels or a clamped offset from the zone's
 * centre.
 */
#include "game/controls/GuiPad.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UiSystem.h"

SL_REGISTER_COMPONENT(GuiPad) { t.field("Normalize", &GuiPad::Normalize); }

void GuiPad::StartMe() {
    isActive = true;
    takeZone();
}

void GuiPad::ResetPad() {
    TouchWidget::ResetPad();
    position = {0, 0};
}

bool GuiPad::mayCapture(const sl::Touch& touch) {
    sl::UiSystem* ui = engine().system<sl::UiSystem>();
    // Without a UI system there are no widgets to respect, so the finger may be taken.
    return !ui || !ui->isPointerOverWidget(touch.fingerId);
}

void GuiPad::onTouch(const sl::Touch& touch) {
    if (!Normalize) {
        position = touch.position;
        return;
    }
    auto normalised = [](float v, float centre, float half) {
        // With a half-width of 100, 50 pixels right of centre gives 0.5; an empty zone gives 0.
        return half > 0 ? std::clamp((v - centre) / half, -1.0f, 1.0f) : 0.0f;
    };
    position = {normalised(touch.position.x, guiCenter.x, touchZoneWDiv2),
                normalised(touch.position.y, guiCenter.y, touchZoneHDiv2)};
}
