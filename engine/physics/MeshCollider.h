#pragma once
// A triangle mesh in the object's local frame. Static meshes collide triangle by triangle and
// report texture coordinates of ray hits; on a moving body (or with `convex`) the mesh's
// convex hull is used instead.
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/MeshShape.h"

namespace sl {

class MeshCollider : public Collider {
  public:
    std::shared_ptr<const MeshShape> mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<const MeshShape> mesh);
    bool convex() const { return convex_; }
    void setConvex(bool convex);
    ShapeDef shapeDef(const Vec3& scale) const override;

  private:
    std::shared_ptr<const MeshShape> mesh_;
    bool convex_ = false;
};

}  // namespace sl
