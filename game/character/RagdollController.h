#pragma once
// On the character's model: the bones' rigid bodies and colliders, which follow the animation
// (kinematic triggers) until the character dies and then fall as a ragdoll, thrown with the
// speed of the body or of the car the character was driving.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Collider;
class RigidBody;
class Transform;
}  // namespace sl

class Character;

class RagdollController : public sl::Behaviour {
public:
    bool isAlive = true;
    sl::Ref<sl::Transform> Hips;
    std::vector<sl::Ref<sl::RigidBody>> allR;
    std::vector<sl::Ref<sl::Collider>> allC;
    sl::Ref<Character> character;

    /// The throw: the body's own velocity on foot; from a car, three quarters of the car's
    /// velocity plus 5 m/s up and 1.4 m/s to the world's left times `side` (-1 or +1).
    static sl::Vec3 LaunchVelocity(bool driving, const sl::Vec3& bodyVelocity,
                                   const sl::Vec3& carVelocity, int side);

    void awake() override;
    /// The bones follow the animation.
    void DisableRagdoll();
    /// The character becomes a ragdoll, once.
    void EnableRagdoll();
};
