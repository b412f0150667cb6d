#pragma once
// Where a wheel touches the ground, and how much its tyre slips there.
#include "engine/core/Math.h"

namespace sl {

class Collider;

struct WheelHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec3 forwardDir{0, 0, 1};  // rolling direction on the ground
    Vec3 sidewaysDir{1, 0, 0};
    float force = 0;         // suspension force, N
    float forwardSlip = 0;   // m/s: tyre surface speed minus ground speed (spin +, lock -)
    float sidewaysSlip = 0;  // m/s: sideways sliding speed (to the right +)
    Collider* collider = nullptr;
};

}  // namespace sl
