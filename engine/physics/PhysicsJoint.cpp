/*
 * Builds a Bullet hinge or cone-twist constraint from a joint definition and registers it with the
 * space's world. The constructor fixes one joint frame per body, both describing the same world
 * pose, and build() turns these into Bullet frames, so it can run again without moving the
 * reference angle. A null constraint marks an inactive joint, on which angle() returns 0 and
 * setLimits() only stores its values.
 */
#include "engine/physics/PhysicsJoint.h"

#include <cmath>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsSpaceBullet.h"

namespace sl {

using bullet::toBt;

namespace {

Vec3 unitOr(const Vec3& v, const Vec3& fallback) {
    float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

// Any unit vector perpendicular to `axis`, preferring `hint`.
Vec3 perpendicular(const Vec3& axis, const Vec3& hint) {
    // Removes the part of the hint along the axis. With axis and hint both (1,0,0) nothing is
    // left, and since |x| is not below 0.9 the result is (0,1,0).
    Vec3 p = hint - axis * glm::dot(axis, hint);
    if (glm::length(p) < 1e-4f) {
        Vec3 other = std::abs(axis.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        p = other - axis * glm::dot(axis, other);
    }
    return glm::normalize(p);
}

}  // namespace

PhysicsJoint::PhysicsJoint(PhysicsSpace& space, const JointDef& def) : space_(&space), def_(def) {
    if (!def_.bodyA) return;
    Vec3 axis = unitOr(def_.axis, Vec3(1, 0, 0));
    Vec3 swing = perpendicular(axis, def_.swingAxis);
    // Bullet hinges turn about the frame's Z axis; cone-twist joints twist about X and
    // swing about Y (swing 1 here) and Z.
    glm::mat3 basis = def_.type == JointDef::Type::Hinge
                          ? glm::mat3(swing, glm::cross(axis, swing), axis)
                          : glm::mat3(axis, swing, glm::cross(axis, swing));
    // Both column orders above are right-handed, as the conversion to a quaternion requires.
    frameA_ = Pose{def_.anchor, glm::normalize(glm::quat_cast(basis))};
    Pose world = def_.bodyA->pose() * frameA_;
    // Without a second body the frame stays in world space.
    frameB_ = def_.bodyB ? def_.bodyB->pose().inverse() * world : world;
    ++def_.bodyA->jointCount_;
    if (def_.bodyB) ++def_.bodyB->jointCount_;
    build();
}

PhysicsJoint::~PhysicsJoint() {
    release();
}

void PhysicsJoint::release() {
    if (!constraint_) return;
    // The world keeps a raw pointer, so the constraint must leave it before being destroyed.
    space_->bt_->world.removeConstraint(constraint_.get());
    constraint_.reset();
}

void PhysicsJoint::build() {
    release();
    PhysicsBody* a = def_.bodyA;
    PhysicsBody* b = def_.bodyB;
    if (!a) return;
    // Frames are kept in body frames; Bullet wants them relative to the centres of mass.
    btTransform fa = toBt(a->frameOffset_.inverse() * frameA_);
    // The fixed body stands for the world, so its frame needs no centre-of-mass shift.
    btTransform fb = toBt(b ? b->frameOffset_.inverse() * frameB_ : frameB_);
    btRigidBody& rbB = b ? *b->body_ : btTypedConstraint::getFixedBody();
    if (def_.type == JointDef::Type::Hinge) {
        auto hinge = std::make_unique<btHingeConstraint>(*a->body_, rbB, fa, fb);
        if (def_.useLimits)
            hinge->setLimit(def_.lowerLimit * kDeg2Rad, def_.upperLimit * kDeg2Rad);
        else
            hinge->setLimit(1.0f, -1.0f);  // lower above upper: free
        constraint_ = std::move(hinge);
    } else {
        auto cone = std::make_unique<btConeTwistConstraint>(*a->body_, rbB, fa, fb);
        // Bullet's first swing span is about Z, the second about Y.
        cone->setLimit(def_.swing2Limit * kDeg2Rad, def_.swing1Limit * kDeg2Rad,
                       def_.twistLimit * kDeg2Rad);
        constraint_ = std::move(cone);
    }
    // Bullet's second argument disables collisions between the linked bodies, hence the negation.
    space_->bt_->world.addConstraint(constraint_.get(), !def_.collideConnected);
    a->wakeUp();
    if (b) b->wakeUp();
}

float PhysicsJoint::angle() const {
    if (!constraint_ || def_.type != JointDef::Type::Hinge) return 0;
    return static_cast<btHingeConstraint*>(constraint_.get())->getHingeAngle() * kRad2Deg;
}

void PhysicsJoint::setLimits(bool use, float lower, float upper) {
    // Stored even without a live constraint, because build() reads the limits from here.
    def_.useLimits = use;
    def_.lowerLimit = lower;
    def_.upperLimit = upper;
    if (!constraint_ || def_.type != JointDef::Type::Hinge) return;
    auto* hinge = static_cast<btHingeConstraint*>(constraint_.get());
    if (use)
        hinge->setLimit(lower * kDeg2Rad, upper * kDeg2Rad);
    else
        hinge->setLimit(1.0f, -1.0f);
}

}  // namespace sl
