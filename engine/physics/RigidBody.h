#pragma once
// Makes its object (with the colliders on it and below it) a simulated body. The object's
// transform follows the simulation each physics step; moving the transform by hand teleports
// a dynamic body and drives a kinematic one. Settings made while it is not registered (no
// PhysicsWorld, or inactive) are kept and applied when it registers.
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace sl {

class Collider;
class PhysicsBody;
class PhysicsWorld;

enum class CollisionDetection { Discrete, Continuous };

class RigidBody : public Component {
  public:
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    /// Each step the velocity is scaled by 1 - drag * dt (floored at 0).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    CollisionDetection collisionDetection() const { return collisionDetection_; }
    void setCollisionDetection(CollisionDetection mode);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    /// Rad/s; faster spins are slowed to this after each step.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    /// Velocity of a world point moving with the body.
    Vec3 pointVelocity(const Vec3& worldPoint) const;
    /// Centre of mass in the object's local frame (computed from the colliders until set).
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    /// Diagonal inertia about the centre of mass along the object's axes.
    Vec3 inertiaTensor() const;

    /// Pushes the body; see ForceMode. Ignored by kinematic and unregistered bodies.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// A force given in the object's local axes.
    void addRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// A torque given in the object's local axes.
    void addRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// Push from an explosion at `position`, falling off to 0 at `radius`; see PhysicsBody.
    void addExplosionForce(float force, const Vec3& position, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);
    /// Moves the object; a kinematic body sweeps there over the next step.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

    bool isSleeping() const;
    void wakeUp();
    void sleep();

    /// The simulated body while registered, else null (for engine modules such as vehicles).
    PhysicsBody* body() const { return body_; }
    /// Colliders that are parts of this body.
    const std::vector<Collider*>& colliders() const { return parts_; }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    /// True (and a warning naming the object, the first time) when `v` is not finite: such an
    /// input is dropped so one bad number cannot poison the simulation.
    bool refused(const char* what, const Vec3& v);
    bool refused(const char* what, float v) { return refused(what, Vec3(v)); }
    bool warnedNonFinite_ = false;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    CollisionDetection collisionDetection_ = CollisionDetection::Discrete;
    bool freezeRotation_ = false;
    float maxAngularVelocity_ = 7;
    bool customCenterOfMass_ = false;
    Vec3 centerOfMass_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};  // kept while unregistered
    Vec3 angularVelocity_{0, 0, 0};

    // Binding to the world, owned by PhysicsWorld.
    PhysicsWorld* world_ = nullptr;
    PhysicsBody* body_ = nullptr;
    std::vector<Collider*> parts_;
    uint64_t syncedVersion_ = 0;
};

}  // namespace sl
