#pragma once
// What a ray, line or sphere cast found.
#include "engine/core/Math.h"

namespace sl {

class Collider;
class RigidBody;

/// The pointers are valid until objects are destroyed; do not keep a hit across frames.
struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;       // the collider's attached body, or null
    Vec2 textureCoord{0, 0};              // under the hit, on mesh colliders with uvs
    int triangleIndex = -1;               // mesh colliders only
    Vec3 barycentricCoordinate{0, 0, 0};  // of the hit in that triangle
};

}  // namespace sl
