/*
 * Sets up a touch zone that can be shifted by the object's position, and records which half a
 * finger landed in.
 */
#include "game/controls/GuiButton.h"

#include "engine/content/Registry.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

SL_REGISTER_COMPONENT(GuiButton) {}

void GuiButton::StartMe() {
    isActive = true;
    takeZone();
    // The object's position places the button in fractions of the screen.
    sl::Vec3 p = transform().position();
    sl::Vec2 screen = screenSize();
    sl::Rect zone = touchZone;
    // A position of 0.5 on an 800-pixel-wide screen moves the zone 400 pixels.
    zone.x += p.x * screen.x;
    zone.y += p.y * screen.y;
    setZone(zone);
}

void GuiButton::onCapture(const sl::Touch& touch) {
    // A finger exactly on the middle counts as right.
    left = touch.position.x - touchZone.x < touchZone.width / 2;
    up = touch.position.y - touchZone.y < touchZone.height / 2;
}
