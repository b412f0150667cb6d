#pragma once
// What collision callbacks receive, seen from the receiving collider's side.
#include <vector>

#include "engine/core/Math.h"

namespace sl {

class Collider;
class GameObject;
class RigidBody;

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // pushes the receiving collider away from the other one
    float separation = 0;  // negative while overlapping
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// Valid during the callback only; the pointers may be destroyed right after.
struct Collision {
    Collider* collider = nullptr;        // the other collider
    RigidBody* rigidBody = nullptr;      // the other collider's body, null when static
    GameObject* gameObject = nullptr;    // the other collider's object
    std::vector<ContactPoint> contacts;  // empty on exit
    Vec3 relativeVelocity{0, 0, 0};      // other's velocity minus this one's as the step began
    Vec3 impulse{0, 0, 0};               // impulse the solver applied to this side in the step
};

}  // namespace sl
