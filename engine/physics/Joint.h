#pragma once
// Base of the joints: ties this object's RigidBody to `connectedBody`, or to the world where it
// stands when that is unset. The joint is made when both bodies are registered and remade
// when a setting changes; angles count from the pose at that moment.
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace sl {

class PhysicsWorld;

class Joint : public Component {
  public:
    ~Joint() override;

    Ref<RigidBody> connectedBody;  // unset: the world
    Vec3 anchor{0, 0, 0};          // in this object's frame
    Vec3 axis{1, 0, 0};            // in this object's frame
    bool enableCollision = false;  // let the two bodies touch

    /// The simulated joint, or null while it cannot be made.
    PhysicsJoint* joint() const { return joint_; }

    /// The joint's definition from the settings (bodies left unset).
    virtual JointDef describe() const = 0;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    PhysicsJoint* joint_ = nullptr;
    JointDef built_;  // settings and bodies the current joint was made with
};

}  // namespace sl
