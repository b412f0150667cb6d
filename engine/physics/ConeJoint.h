#pragma once
// A ragdoll joint: the limb twists about `axis` up to ±twistLimit and swings inside a cone of
// ±swing1Limit about `swingAxis` and ±swing2Limit about the third axis (degrees).
#include "engine/physics/Joint.h"

namespace sl {

class ConeJoint : public Joint {
  public:
    Vec3 swingAxis{0, 1, 0};
    float twistLimit = 20;
    float swing1Limit = 40;
    float swing2Limit = 40;

    JointDef describe() const override;
};

}  // namespace sl
