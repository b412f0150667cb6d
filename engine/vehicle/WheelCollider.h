#pragma once
// A wheel on a ray (or sphere) cast down from its object, which marks the top of the
// suspension: spring and damper, motor and brake torque, steering, and tyre grip along and
// across the rolling direction from friction curves (grip over slip speed in m/s). It pushes
// the RigidBody on its object or above. It runs by itself inside each physics step; a
// VehicleController only sets its inputs.
#include "engine/core/Curve.h"
#include "engine/physics/PhysicsStepListener.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/vehicle/WheelHit.h"

namespace sl {

class PhysicsWorld;
class RigidBody;
class Transform;

enum class WheelCast { Ray, Sphere };

class WheelCollider : public Component, public PhysicsStepListener {
  public:
    /// Grip `grip` up to `extremumSlip` m/s, falling linearly to `asymptoteGrip` at
    /// `asymptoteSlip` and flat beyond: a tyre that holds, then slides with less grip.
    static Curve frictionCurve(float grip, float extremumSlip, float asymptoteSlip,
                               float asymptoteGrip);

    // Settings.
    float radius = 0.35f;
    float mass = 20;
    float suspensionDistance = 0.25f;    // travel below the object
    float spring = 35000;                // N/m
    float damper = 4500;                 // N·s/m
    float forceAppPointDistance = 0.1f;  // tyre forces act this far above the contact
    Curve forwardFriction = frictionCurve(1.1f, 2.0f, 6.0f, 0.8f);
    float forwardStiffness = 1;
    Curve sidewaysFriction = frictionCurve(1.2f, 1.5f, 5.0f, 0.9f);
    float sidewaysStiffness = 1;
    WheelCast cast = WheelCast::Ray;
    uint32_t layerMask = kDefaultRaycastLayers;
    Ref<Transform> model;  // the visual wheel, placed and spun after each step

    // Inputs.
    float motorTorque = 0;         // N·m, positive forward
    float brakeTorque = 0;         // N·m
    float steerAngle = 0;          // degrees about the object's up axis, positive to the right
    float sidewaysGripFactor = 1;  // scales sideways grip (handbrake slides)

    /// Index of the skid-mark strip this wheel is drawing, -1 for none: setting -1 makes the
    /// next mark start a new strip.
    int skidMarkIndex = -1;

    bool isGrounded() const { return grounded_; }
    /// The contact of the last step; false (hit untouched) when in the air.
    bool getGroundHit(WheelHit& hit) const;
    /// Wheel spin in revolutions per minute (forward positive).
    float rpm() const;
    /// Suspension compression 0 (extended) .. 1 (bottomed).
    float compression() const;
    /// World centre of the wheel after the last step.
    Vec3 wheelCenter() const;
    /// The body this wheel pushes, or null.
    RigidBody* attachedRigidBody() const;

    void prePhysicsStep(float dt) override;
    void postPhysicsStep(float dt) override;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void sanitize();
    bool castGround(RigidBody& body, float& distance, WheelHit& hit) const;
    void applyTyreForces(RigidBody& body, float dt);
    void spinFree(float dt);

    PhysicsWorld* world_ = nullptr;
    mutable Ref<RigidBody> body_;  // cache of attachedRigidBody()
    bool grounded_ = false;
    WheelHit hit_;
    float travel_ = 0;  // compression in metres
    float omega_ = 0;   // rad/s
    float spin_ = 0;    // degrees, for the model
    float lastForwardSlip_ = 0;
    float lastSidewaysSlip_ = 0;
    float overshoot_ = 0;  // how far the wheel is pushed past full compression
    bool warned_ = false;
};

}  // namespace sl
