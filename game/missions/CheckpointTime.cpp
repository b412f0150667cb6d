/*
 * Fills a popup's two labels on request and schedules the popup's removal as soon as it wakes. The
 * two setters don't depend on each other, and each does nothing when its label is gone.
 */
#include "game/missions/CheckpointTime.h"

#include "engine/content/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/Utils.h"

namespace {
constexpr float kLifetime = 7;
constexpr int kSizeTime = 35, kSizeDelta = 22;
}  // namespace

void CheckpointTime::awake() { scene().destroy(gameObject(), kLifetime); }

void CheckpointTime::SetCurrentTime(float t) {
    if (sl::Text* text = txtTime.get()) text->setText(Utils::FormatSeconds(t, kSizeTime));
}

void CheckpointTime::SetDeltaTime(float t) {
    sl::Text* text = txtDeltatime.get();
    if (!text) return;
    // The sign is written here and only the magnitude is formatted: -1.5 becomes 1.5 after "(-".
    // Exactly 0 falls through to "New Time!".
    if (t > 0) {
        text->setColor(colorRed);
        text->setText("(+" + Utils::FormatSeconds(t, kSizeDelta) + ")");
    } else if (t < 0) {
        text->setColor(colorGreen);
        text->setText("(-" + Utils::FormatSeconds(-t, kSizeDelta) + ")");
    } else {
        text->setColor(colorGreen);
        text->setText("New Time!");
    }
}

SL_REGISTER_COMPONENT(CheckpointTime) {
    using C = CheckpointTime;
    t.field("txtTime", &C::txtTime)
        .field("txtDeltatime", &C::txtDeltatime)
        .field("colorRed", &C::colorRed)
        .field("colorGreen", &C::colorGreen);
}
