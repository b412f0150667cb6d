#include "game/controls/GuiPadVertical.h"

#include "engine/content/Registry.h"
#include "engine/render/Texture.h"

SL_REGISTER_COMPONENT(GuiPadVertical) {
    t.field("texturePadNormal", &GuiPadVertical::texturePadNormal)
        .field("texturePadPressed", &GuiPadVertical::texturePadPressed)
        .field("texturePadNos", &GuiPadVertical::texturePadNos);
}

void GuiPadVertical::StartMe() {
    isActive = true;
    position = targetPosition = {0, 0};
    takeZone();
    PositionY0 = touchZone.y + 0.37f * touchZone.height;
    PositionX0 = touchZone.x + 0.9f * touchZone.width;
    PositionNosX = touchZone.x + 0.49f * touchZone.width;
    PositionNosY = touchZone.y + 0.6f * touchZone.height;
}

void GuiPadVertical::ResetPad() {
    TouchWidget::ResetPad();
    position = targetPosition = {0, 0};
    isTexturePadNos = false;
    showTexture(texturePadNormal);
}

void GuiPadVertical::onDisable() { ResetPad(); }

void GuiPadVertical::onCapture(const sl::Touch&) { showTexture(texturePadPressed); }

void GuiPadVertical::onTouch(const sl::Touch& touch) {
    const sl::Vec2 p = touch.position;
    if (p.x >= PositionNosX && p.y >= PositionNosY) {
        // The top of the gas side: boost, which drives forward by itself.
        targetPosition = {1, 0};
        if (!isTexturePadNos) {
            isTexturePadNos = true;
            showTexture(texturePadNos);
        }
    } else {
        // Gas from PositionNosX rightwards, brake and reverse left of it. A finger that
        // leaves the boost zone ends the boost.
        targetPosition = {0, p.x >= PositionNosX ? 1.0f : -1.0f};
        if (isTexturePadNos) {
            isTexturePadNos = false;
            showTexture(texturePadPressed);
        }
    }
    position = targetPosition;
}
