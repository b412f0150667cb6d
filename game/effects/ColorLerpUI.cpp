/*
 * Feeds its own phase through ColorLerp's Pulse and Blend each frame and writes the result to the
 * Graphic on the same object; the phase advances even when there is no Graphic.
 */
#include "game/effects/ColorLerpUI.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "game/effects/ColorLerp.h"

SL_REGISTER_COMPONENT(ColorLerpUI) {
    t.field("col1", &ColorLerpUI::col1).field("col2", &ColorLerpUI::col2).field("Hz", &ColorLerpUI::Hz).field("Count", &ColorLerpUI::Count);
}

void ColorLerpUI::update() {
    const float k = ColorLerp::Pulse(Count, time().deltaTime(), Hz);
    if (auto* g = gameObject().getComponent<sl::Graphic>()) g->color = ColorLerp::Blend(col1, col2, k);
}
