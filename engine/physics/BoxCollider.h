#pragma once
// A box: `size` in the object's local units around `center`.
#include "engine/physics/Collider.h"

namespace sl {

class BoxCollider : public Collider {
  public:
    Vec3 center() const override { return center_; }
    void setCenter(Vec3 center);
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);
    ShapeDef shapeDef(const Vec3& scale) const override;

  private:
    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
};

}  // namespace sl
