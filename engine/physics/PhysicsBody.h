#pragma once
// One collision object of a PhysicsSpace: a static collider, a trigger volume, or a kinematic
// or dynamic rigid body made of parts (one shape each, placed in the body frame). The body
// frame is the owner's pose; the centre of mass sits at an offset inside it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ShapeDef.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace sl {

class PhysicsSpace;
struct BuiltShape;

/// One shape of a body.
struct PartDef {
    ShapeDef shape;
    Pose local;        // placement in the body frame
    uint64_t key = 0;  // the caller's id for this part, reported by contacts and queries
    int layer = 0;     // layer tested by query masks
};

/// Everything a body starts with; the defaults are a static, solid, layer-0 body.
struct BodyDef {
    MotionType motion = MotionType::Static;
    bool trigger = false;  // reports overlaps, never pushes
    bool queryOnly = false;  // only queries see it: no contacts, no overlaps
    Pose pose;             // world pose of the body frame
    std::vector<PartDef> parts;
    float mass = 1;
    bool autoCenterOfMass = true;  // centre of mass from the parts' volumes
    Vec3 centerOfMass{0, 0, 0};    // body frame, used when not automatic
    float drag = 0;                // each step velocity *= max(0, 1 - drag * dt)
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool continuous = false;  // swept collision against fast tunnelling
    bool freezeRotation = false;
    float maxAngularVelocity = 7;  // rad/s
    float friction = 0.6f;
    float restitution = 0;
    int layer = 0;          // collision layer (see PhysicsSpace::setIgnoreLayerCollision)
    uint64_t key = 0;       // the caller's id for the body
    uint64_t ownerKey = 0;  // bodies with one owner never touch each other (0: key)
};

class PhysicsBody {
  public:
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    uint64_t key() const { return key_; }
    uint64_t ownerKey() const { return ownerKey_; }
    MotionType motion() const { return motion_; }
    void setMotion(MotionType motion);
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    int layer() const { return layer_; }
    void setLayer(int layer);

    /// World pose of the body frame.
    Pose pose() const;
    /// Teleports static and dynamic bodies; a kinematic body gets there over the next step
    /// and pushes what is in the way.
    void setPose(const Pose& pose);

    const std::vector<PartDef>& parts() const { return parts_; }
    /// Replaces the shapes (mass properties follow unless set by hand).
    void setParts(std::vector<PartDef> parts);
    /// Moves one part inside the body without rebuilding the others.
    void setPartPose(size_t index, const Pose& local);
    /// Index of the part with this key, or -1.
    int partIndex(uint64_t key) const;
    /// Bit mask of the layers of all parts (for query pre-filtering).
    uint32_t partLayerMask() const { return partLayers_; }

    // Rigid-body state; ignored (or zero) for static bodies.
    float mass() const { return mass_; }
    void setMass(float mass);
    /// Centre of mass in the body frame.
    Vec3 centerOfMass() const { return com_; }
    void setCenterOfMass(const Vec3& local);
    /// Back to the centre of mass computed from the parts.
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    /// Diagonal inertia about the centre of mass along the body axes.
    Vec3 inertia() const { return inertia_; }
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    /// Velocity of a world point moving with the body.
    Vec3 pointVelocity(const Vec3& worldPoint) const;
    /// The same as the current step began, before the forces of the step: contact models that
    /// apply impulses one after another (wheels) read this so their order does not matter.
    Vec3 startPointVelocity(const Vec3& worldPoint) const;
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool continuous() const { return continuous_; }
    void setContinuous(bool on);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w);
    float friction() const { return friction_; }
    void setFriction(float f);
    float restitution() const { return restitution_; }
    void setRestitution(float r);

    /// Force-like input, see ForceMode; wakes the body.
    void addForce(const Vec3& force, ForceMode mode);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode);
    /// Torque about the centre of mass in world axes.
    void addTorque(const Vec3& torque, ForceMode mode);
    /// A push away from `center` falling off linearly to 0 at `radius` (0: no fall-off),
    /// applied at the body's point nearest the centre; the centre counts as `upwardsModifier`
    /// metres lower when picking the direction, which throws bodies upward.
    void addExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier,
                           ForceMode mode);

    /// An impulse at a world point that leaves a sleeping body asleep (steady contact forces
    /// such as wheel suspensions, which must not keep a parked car awake).
    void applyImpulse(const Vec3& impulse, const Vec3& worldPoint);

    bool isSleeping() const;
    void wakeUp();
    void sleep();
    /// True when a solid contact or a joint held the body during the last step.
    bool wasConstrained() const { return constrained_; }
    /// World bounding box of all parts.
    void worldBounds(Vec3& lo, Vec3& hi) const;
    /// World pose of one part.
    Pose partWorldPose(size_t index) const;

  private:
    friend class PhysicsSpace;
    friend class PhysicsJoint;
    PhysicsBody(PhysicsSpace& space, const BodyDef& def);

    bool isCompound() const;
    size_t partFromShapeIndex(int index) const;
    Vec3 startVelocity() const;
    void placeAt(const Pose& pose);
    void rebuildShape();
    void updateMassProperties();
    void applyMotionFlags();
    void applyDamping(float dt);
    void readd();
    Pose btPose() const;

    PhysicsSpace* space_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<std::unique_ptr<BuiltShape>> built_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCollisionShape> empty_;
    btCollisionShape* root_ = nullptr;  // the compound, the one static shape, or empty_
    std::vector<PartDef> parts_;
    Pose frameOffset_;  // from the body frame to Bullet's object frame
    MotionType motion_;
    bool trigger_;
    bool queryOnly_;
    int layer_;
    uint32_t partLayers_ = 0;
    uint64_t key_;
    uint64_t ownerKey_;
    float mass_;
    bool autoCom_;
    Vec3 com_;
    Vec3 inertia_{1, 1, 1};
    float drag_, angularDrag_;
    bool useGravity_, continuous_, freezeRotation_;
    float maxAngularVelocity_;
    float friction_, restitution_;
    float dampingDt_ = 0;
    size_t index_ = 0;  // slot in the space's body list
    int jointCount_ = 0;
    bool constrained_ = false;
    Vec3 stepStartVelocity_{0, 0, 0};
    Vec3 stepStartAngularVelocity_{0, 0, 0};
    Vec3 stepStartPosition_{0, 0, 0};  // of the centre of mass, for the continuous sweep
    float ccdThreshold_ = 0;
};

}  // namespace sl
