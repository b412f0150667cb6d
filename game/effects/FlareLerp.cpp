/*
 * Runs ColorLerp's Pulse on its own phase and blends the two brightness values linearly: with the
 * defaults 0 and 1, the brightness equals the blend factor itself.
 */
#include "game/effects/FlareLerp.h"

#include "engine/content/Registry.h"
#include "engine/render/LensFlare.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/effects/ColorLerp.h"

SL_REGISTER_COMPONENT(FlareLerp) {
    t.field("col1", &FlareLerp::col1).field("col2", &FlareLerp::col2).field("Hz", &FlareLerp::Hz).field("Count", &FlareLerp::Count);
}

void FlareLerp::update() {
    const float k = ColorLerp::Pulse(Count, time().deltaTime(), Hz);
    if (auto* f = gameObject().getComponent<sl::LensFlare>()) f->brightness = col1 + (col2 - col1) * k;
}
