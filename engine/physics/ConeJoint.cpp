/*
 * Copies the ragdoll joint's settings into a JointDef for the world to build from. The settings
 * are plain fields, so writing one calls nothing; a change shows in the next describe().
 */
#include "engine/physics/ConeJoint.h"

#include "engine/content/Registry.h"

namespace sl {

SL_REGISTER_COMPONENT(ConeJoint) {
    t.base<Joint>()
        .field("swingAxis", &ConeJoint::swingAxis)
        .field("twistLimit", &ConeJoint::twistLimit)
        .field("swing1Limit", &ConeJoint::swing1Limit)
        .field("swing2Limit", &ConeJoint::swing2Limit);
}

JointDef ConeJoint::describe() const {
    JointDef d;
    d.type = JointDef::Type::ConeTwist;
    d.anchor = anchor;
    d.axis = axis;
    d.swingAxis = swingAxis;
    d.twistLimit = twistLimit;
    d.swing1Limit = swing1Limit;
    d.swing2Limit = swing2Limit;
    d.collideConnected = enableCollision;
    return d;
}

}  // namespace sl
