#pragma once
// A hinge about `axis` through `anchor`, optionally limited to [minLimit, maxLimit] degrees.
#include "engine/physics/Joint.h"

namespace sl {

class HingeJoint : public Joint {
  public:
    bool useLimits = false;
    float minLimit = 0;
    float maxLimit = 0;

    /// Current angle in degrees about the axis, 0 where the joint was made.
    float angle() const;
    JointDef describe() const override;
};

}  // namespace sl
