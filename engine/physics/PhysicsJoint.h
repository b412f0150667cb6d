#pragma once
// A constraint between two bodies of a PhysicsSpace (or a body and the world): a hinge with
// optional angle limits, or a cone-twist joint for ragdoll limbs.
#include <memory>

#include "engine/physics/PhysicsTypes.h"

class btTypedConstraint;

namespace sl {

class PhysicsBody;
class PhysicsSpace;

struct JointDef {
    enum class Type { Hinge, ConeTwist };

    Type type = Type::Hinge;
    PhysicsBody* bodyA = nullptr;  // required; the anchor and axes are in its body frame
    PhysicsBody* bodyB = nullptr;  // null: attached to the world where it is now
    Vec3 anchor{0, 0, 0};
    Vec3 axis{1, 0, 0};       // hinge axis, or the cone's twist axis
    Vec3 swingAxis{0, 1, 0};  // cone: the axis of swing 1 (made perpendicular to axis)
    bool useLimits = false;   // hinge: keep the angle in [lowerLimit, upperLimit]
    float lowerLimit = 0;     // degrees, relative to the angle at creation
    float upperLimit = 0;
    float twistLimit = 20;  // cone: half spans in degrees
    float swing1Limit = 30;
    float swing2Limit = 30;
    bool collideConnected = false;  // let the two bodies touch each other
};

class PhysicsJoint {
  public:
    ~PhysicsJoint();
    PhysicsJoint(const PhysicsJoint&) = delete;
    PhysicsJoint& operator=(const PhysicsJoint&) = delete;

    const JointDef& def() const { return def_; }
    /// False once one of its bodies was destroyed; the joint then does nothing.
    bool valid() const { return constraint_ != nullptr; }
    /// Hinge angle in degrees about the axis, 0 where it was created.
    float angle() const;
    /// Hinge limits in degrees.
    void setLimits(bool use, float lower, float upper);

  private:
    friend class PhysicsSpace;
    PhysicsJoint(PhysicsSpace& space, const JointDef& def);
    void build();
    void release();

    PhysicsSpace* space_;
    JointDef def_;
    // Frames in each body frame, fixed at creation so a rebuild keeps the reference angle.
    Pose frameA_, frameB_;
    std::unique_ptr<btTypedConstraint> constraint_;
    size_t index_ = 0;
};

}  // namespace sl
