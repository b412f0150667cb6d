#pragma once
// Base of the collision shapes on scene objects. A collider under a RigidBody (on its object or
// an ancestor) is a part of that body; one without is static. A trigger never pushes anything
// and reports enter/stay/exit instead. Colliders register with the PhysicsWorld while active
// and enabled; without a PhysicsWorld they do nothing.
#include <cstdint>

#include "engine/physics/ShapeDef.h"
#include "engine/scene/Component.h"

namespace sl {

class PhysicsBody;
class PhysicsWorld;
class RigidBody;

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    /// Seen by ray and shape queries only: it never pushes, never reports a trigger and is no
    /// part of its body's mass or shape (a paint surface on a moving car, say).
    bool queryOnly() const { return queryOnly_; }
    void setQueryOnly(bool queryOnly);
    /// Sliding friction, 0..; touching colliders use the average of both.
    float friction() const { return friction_; }
    void setFriction(float friction);
    /// Restitution 0..1; touching colliders use the average of both.
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    /// The body this collider is a part of (or that a trigger follows), null when static or
    /// not registered.
    RigidBody* attachedRigidBody() const { return attached_; }
    /// World bounding box; a point at the object when not registered.
    void bounds(Vec3& min, Vec3& max) const;
    /// Whether the collider currently takes part in a world.
    bool registered() const { return world_ != nullptr; }

    /// The shape at an absolute world scale, centred on its origin.
    virtual ShapeDef shapeDef(const Vec3& scale) const = 0;
    /// Where the shape's origin sits in the object's local frame.
    virtual Vec3 center() const { return Vec3(0); }

  protected:
    void onEnable() override;
    void onDisable() override;
    /// Subclasses call this after a change of shape so the world rebuilds it.
    void shapeChanged();

  private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    bool queryOnly_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0;

    // Binding to the world, owned by PhysicsWorld.
    PhysicsWorld* world_ = nullptr;
    PhysicsBody* own_ = nullptr;  // a static collider's or trigger's own body
    RigidBody* attached_ = nullptr;
    Vec3 syncedScale_{0, 0, 0};
};

}  // namespace sl
