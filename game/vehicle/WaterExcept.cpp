/*
 * Counts the car-layer colliders inside the volume, so that exceptWater falls only when the last
 * one leaves.
 */
#include "game/vehicle/WaterExcept.h"

#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace {
constexpr int kCarLayer = 8;
}

void WaterExcept::onTriggerEnter(sl::Collider& other) {
    if (other.gameObject().layer() != kCarLayer) return;
    ++nbCol;
    exceptWater = true;
}

void WaterExcept::onTriggerExit(sl::Collider& other) {
    if (other.gameObject().layer() != kCarLayer || nbCol <= 0) return;
    // With two colliders inside, the first exit leaves nbCol at 1 and the flag set.
    if (--nbCol == 0) exceptWater = false;
}

SL_REGISTER_COMPONENT(WaterExcept) {
    t.field("exceptWater", &WaterExcept::exceptWater).field("nbCol", &WaterExcept::nbCol);
}
