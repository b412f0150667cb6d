/*
 * Shows one message line by activating its own object, and hides it by deactivating that object
 * when the countdown ends. A new message replaces the text and restarts the time.
 */
#include "game/ui/Toast.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/Config.h"

void Toast::awake() {
    if (!toastText) toastText = gameObject().getComponentInChildren<sl::Text>(true);
    Config::myToast = this;
    count = 0;
    gameObject().setActive(false);
}

void Toast::showToast(const std::string& msg) {
    if (sl::Text* t = toastText.get()) t->setText(msg);
    count = kShowTime;
    gameObject().setActive(true);
}

void Toast::update() {
    if (count <= 0) return;
    // Unscaled time lets the message expire even while a pause holds the time scale at 0.
    count -= time().unscaledDeltaTime();
    if (count <= 0) {
        count = 0;
        gameObject().setActive(false);
    }
}

SL_REGISTER_COMPONENT(Toast) {
    t.field("count", &Toast::count).field("toastText", &Toast::toastText).handler("showToast", &Toast::showToast);
}
