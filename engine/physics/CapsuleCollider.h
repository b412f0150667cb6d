#pragma once
// A capsule along local X, Y or Z (`direction` 0, 1, 2): `height` tip to tip, `radius` around.
#include "engine/physics/Collider.h"

namespace sl {

class CapsuleCollider : public Collider {
  public:
    Vec3 center() const override { return center_; }
    void setCenter(Vec3 center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis);
    ShapeDef shapeDef(const Vec3& scale) const override;

  private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace sl
