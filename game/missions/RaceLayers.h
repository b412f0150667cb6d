#pragma once
// The layers of the player's colliders: 8 the car, 12 the on-foot character.
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace RaceLayers {
constexpr int kCar = 8;
constexpr int kCharacter = 12;

inline bool isPlayer(const sl::Collider& c) {
    int layer = c.gameObject().layer();
    return layer == kCar || layer == kCharacter;
}
}  // namespace RaceLayers
