/*
 * Polls the device's toast counter and, when it has moved, shows the latest message off mobile and
 * restarts the countdown. Several toasts within one frame show only the last.
 */
#include "game/ui/SystemToast.h"

#include "engine/content/Registry.h"
#include "engine/device/Device.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

void SystemToast::awake() {
    // Starting from the current count keeps toasts from before this object existed from appearing.
    seen_ = engine().device().toastCount();
    if (sl::GameObject* p = panel.get()) p->setActive(false);
}

void SystemToast::update() {
    sl::Device& device = engine().device();
    if (device.toastCount() != seen_) {
        seen_ = device.toastCount();
        if (!device.isMobile()) {
            if (sl::Text* t = text.get()) t->setText(device.lastToast());
            left_ = showTime;
        }
    }
    if (left_ > 0) left_ -= time().unscaledDeltaTime();
    // setActive is called only when visibility really has to change.
    if (sl::GameObject* p = panel.get(); p && p->activeSelf() != (left_ > 0)) p->setActive(left_ > 0);
}

SL_REGISTER_COMPONENT(SystemToast) {
    t.field("panel", &SystemToast::panel).field("text", &SystemToast::text).field("showTime", &SystemToast::showTime);
}
