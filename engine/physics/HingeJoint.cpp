/*
 * Describes a hinge from its settings and reads the angle back from the simulated joint.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/content/Registry.h"

namespace sl {

SL_REGISTER_COMPONENT(HingeJoint) {
    t.base<Joint>()
        .field("useLimits", &HingeJoint::useLimits)
        .field("minLimit", &HingeJoint::minLimit)
        .field("maxLimit", &HingeJoint::maxLimit);
}

float HingeJoint::angle() const {
    // Zero also means that no simulated joint exists, so check joint() to tell the cases apart.
    return joint() ? joint()->angle() : 0;
}

JointDef HingeJoint::describe() const {
    JointDef d;
    d.type = JointDef::Type::Hinge;
    d.anchor = anchor;
    d.axis = axis;
    d.useLimits = useLimits;
    d.lowerLimit = minLimit;
    d.upperLimit = maxLimit;
    d.collideConnected = enableCollision;
    return d;
}

}  // namespace sl
