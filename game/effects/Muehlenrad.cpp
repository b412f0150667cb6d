#include "game/effects/Muehlenrad.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(Muehlenrad) { t.field("angle", &Muehlenrad::angle); }

void Muehlenrad::update() {
    // Wrapped so a wheel left turning for hours keeps its precision.
    angle = std::fmod(angle + kDegreesPerSecond * time().deltaTime(), 360.0f);
    transform().setLocalEulerAngles({0, 0, angle});
}
