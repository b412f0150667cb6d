/*
 * Each update advances one shared phase and derives the brightness of all three colour pairs from
 * it, so they keep their offsets to each other. SetActive switches the pulsing and the flares
 * together.
 */
#include "game/vehicle/Gyrophare.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/render/LensFlare.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(Gyrophare) {
    using G = Gyrophare;
    t.field("red", &G::red).field("red2", &G::red2).field("white", &G::white).field("white2", &G::white2)
        .field("blue", &G::blue).field("blue2", &G::blue2).field("MaxBright", &G::MaxBright)
        .field("isActive", &G::isActive).field("t", &G::t)
        .handler("SetActive", &G::SetActive);
}

namespace {
constexpr float kHalfPi = 1.5707964f, kPi = 3.1415927f;
}

// Shifts the sine so the result stays between 0 and maxBright: with 6, sines of -1, 0 and 1 give
// 0, 3 and 6.
float Gyrophare::Brightness(float maxBright, float phase, float phi) {
    return maxBright * 0.5f * (1 + std::sin(phase + phi));
}

void Gyrophare::update() {
    t += kPhaseSpeed * time().deltaTime();
    // Wrapped so the phase keeps its precision.
    if (t > 2 * kPi) t -= 2 * kPi;
    // An unassigned flare is skipped, so a vehicle may carry fewer than six.
    auto set = [&](sl::Ref<sl::LensFlare>& f, float phi) {
        if (auto* flare = f.get()) flare->brightness = Brightness(MaxBright, t, phi);
    };
    set(red, 0);
    set(red2, 0);
    set(white, kHalfPi);
    set(white2, kHalfPi);
    set(blue, kPi);
    set(blue2, kPi);
}

void Gyrophare::SetActive(bool yes) {
    isActive = yes;
    setEnabled(yes);
    // The flares are switched as well, since stopping the updates alone would leave them at their
    // last brightness.
    for (auto* f : {red.get(), red2.get(), white.get(), white2.get(), blue.get(), blue2.get()})
        if (f) f->setEnabled(yes);
}
