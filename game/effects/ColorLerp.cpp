/*
 * Turns elapsed time into a blend factor and applies it to the renderer's material. Pulse and
 * Blend are static and keep no state, so other behaviours can use them with their own phase.
 */
#include "game/effects/ColorLerp.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/Config.h"
#include "game/core/CosSinFast.h"

SL_REGISTER_COMPONENT(ColorLerp) {
    t.field("col1", &ColorLerp::col1).field("col2", &ColorLerp::col2).field("Hz", &ColorLerp::Hz).field("Count", &ColorLerp::Count);
}

float ColorLerp::Pulse(float& count, float dt, float hz) {
    count += dt * hz;
    if (count > Config::TwoPi) count = 0;
    // The sine is negative in the second half of the cycle, and the clamp holds it at 0 there. At
    // 1 radian per second the peak comes after about 1.57 s and the rest begins at about 3.14 s.
    return std::clamp(CosSinFast::Sine(count), 0.0f, 1.0f);
}

sl::Color ColorLerp::Blend(const sl::Color& a, const sl::Color& b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

void ColorLerp::update() {
    const float k = Pulse(Count, time().deltaTime(), Hz);
    if (auto* r = gameObject().getComponent<sl::MeshRenderer>()) r->material().color = Blend(col1, col2, k);
}
