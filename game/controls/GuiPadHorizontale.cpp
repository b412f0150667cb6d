/*
 * Ramps a steering value while a finger is held and lets it fall back once the pad is free. The
 * two paths exclude each other: onTouch moves the value toward a side, and update acts only when
 * no touch is in progress.
 */
#include "game/controls/GuiPadHorizontale.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(GuiPadHorizontale) {}

namespace {
// The sign with 0 counted as positive, as the side test needs.
float side(float v) { return v >= 0 ? 1.0f : -1.0f; }

float moveTowards(float current, float target, float maxStep) {
    // Landing on the target when it is within one step prevents overshoot and jitter around full
    // lock.
    if (std::abs(target - current) <= maxStep) return target;
    return current + side(target - current) * maxStep;
}
}  // namespace

void GuiPadHorizontale::StartMe() {
    isActive = true;
    position = targetPosition = {0, 0};
    takeZone();
}

void GuiPadHorizontale::ResetPad() {
    TouchWidget::ResetPad();
    position = targetPosition = {0, 0};
}

void GuiPadHorizontale::onDisable() { ResetPad(); }

void GuiPadHorizontale::onTouch(const sl::Touch& touch) {
    // Only the side counts, not the distance from the centre.
    targetPosition.x = side(touch.position.x - guiCenter.x);
    // Changing side restarts from the centre rather than sweeping through it.
    if (side(targetPosition.x) != side(position.x)) position.x = 0;
    position.x = moveTowards(position.x, targetPosition.x, kRampRate * time().deltaTime());
}

void GuiPadHorizontale::update() {
    if (status != Config::touchNone || position.x == 0) return;
    float step = kReturnRate * time().deltaTime();
    // A step larger than what is left gives 0, so the value cannot swing to the other side.
    position.x = step > std::abs(position.x) ? 0 : position.x - side(position.x) * step;
}
