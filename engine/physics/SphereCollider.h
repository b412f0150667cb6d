#pragma once
// A sphere of `radius` around `center`; scaled by the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace sl {

class SphereCollider : public Collider {
  public:
    Vec3 center() const override { return center_; }
    void setCenter(Vec3 center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    ShapeDef shapeDef(const Vec3& scale) const override;

  private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

}  // namespace sl
