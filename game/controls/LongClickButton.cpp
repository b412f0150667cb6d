/*
 * Times a press and invokes onLongClick on release if the press lasted long enough. onPointerDown
 * starts the timing, update advances the timer and the fill, and onPointerUp decides and then
 * resets. Reset also runs on awake and on disable, so a hold cut short by hiding the button is
 * dropped.
 */
#include "game/controls/LongClickButton.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UiImage.h"

SL_REGISTER_COMPONENT(LongClickButton) {
    t.field("requiredHoldTime", &LongClickButton::requiredHoldTime)
        .field("onLongClick", &LongClickButton::onLongClick)
        .field("fillGo", &LongClickButton::fillGo)
        .field("fillImage", &LongClickButton::fillImage)
        .field("green", &LongClickButton::green)
        .field("red", &LongClickButton::red);
}

void LongClickButton::awake() { Reset(); }
void LongClickButton::onDisable() { Reset(); }

void LongClickButton::onPointerDown(const sl::PointerEventData&) {
    pointerDown = true;
    if (sl::GameObject* fill = fillGo.get()) fill->setActive(true);
}

void LongClickButton::update() {
    if (!pointerDown) return;
    // Real time: a hold on a paused screen (time scale 0) still completes.
    pointerDownTimer += time().unscaledDeltaTime();
    // The timer has already advanced here, so the button works without a fill image.
    sl::UiImage* image = fillImage.get();
    if (!image) return;
    float amount = requiredHoldTime > 0 ? pointerDownTimer / requiredHoldTime : 1.0f;
    image->setFillAmount(std::clamp(amount, 0.0f, 1.0f));
    if (pointerDownTimer >= requiredHoldTime) image->color = green;
}

void LongClickButton::onPointerUp(const sl::PointerEventData&) {
    // With a requiredHoldTime of 0 even a tap that ends before the first update passes, as 0 >= 0.
    if (pointerDownTimer >= requiredHoldTime) onLongClick.invoke();
    Reset();
}

void LongClickButton::Reset() {
    pointerDown = false;
    pointerDownTimer = 0;
    if (sl::UiImage* image = fillImage.get()) {
        image->setFillAmount(0);
        image->color = red;
    }
    if (sl::GameObject* fill = fillGo.get()) fill->setActive(false);
}
