/*
 * Reduces the touches of each frame to one followed finger and one status code. UpdateMe does the
 * tracking and hands every touch it accepts to the hooks, where a subclass computes its output.
 * Captures are tested against touchZone, so takeZone or setZone has to run first.
 */
#include "game/controls/TouchWidget.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

void TouchWidget::UpdateMe(const sl::Touch& touch) {
    if (!isActive) return;
    // A finger that begins inside the zone always captures, even from another finger.
    if (touch.phase == sl::TouchPhase::Began && touchZone.contains(touch.position) &&
        mayCapture(touch)) {
        status = Config::touchDown;
        lastFingerId = touch.fingerId;
        onCapture(touch);
        onTouch(touch);
        return;
    }
    // A finger that lost the capture to a newer one stops here: its id no longer matches, so its
    // later moves and lift change nothing.
    if (touch.fingerId != lastFingerId) return;
    bool held = touch.phase == sl::TouchPhase::Moved || touch.phase == sl::TouchPhase::Stationary;
    // Any phase other than Moved or Stationary counts as the lift.
    status = held ? Config::touchMove : Config::touchUp;
    onTouch(touch);
}

void TouchWidget::setActive(bool b) {
    isActive = b;
    // The call is virtual, so a subclass that overrides ResetPad clears its own output here too.
    if (!b) ResetPad();
}

void TouchWidget::ResetPad() {
    lastFingerId = -1;
    status = Config::touchNone;
}

void TouchWidget::takeZone() {
    myGui = gameObject().getComponent<sl::ScreenOverlayImage>();
    if (!myGui) {
        sl::Log::warning(transform().path() + ": " + (type() ? type()->name : "touch widget") +
                         " has no ScreenOverlayImage; it takes no touch");
        setZone({});
        return;
    }
    setZone(myGui->rect());
}

void TouchWidget::setZone(const sl::Rect& zone) {
    touchZone = zone;
    touchZoneWDiv2 = zone.width / 2;
    touchZoneHDiv2 = zone.height / 2;
    guiCenter = zone.center();
}

void TouchWidget::showTexture(const std::shared_ptr<sl::Texture>& texture) {
    if (sl::ScreenOverlayImage* image = myGui.get()) image->texture = texture;
}

sl::Vec2 TouchWidget::screenSize() const {
    const sl::Device& device = engine().device();
    return {float(device.screenWidth()), float(device.screenHeight())};
}
