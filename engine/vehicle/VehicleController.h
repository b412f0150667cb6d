#pragma once
// The vehicle-controller package a car sits on. Throttle, brake, steering, handbrake and boost
// inputs drive four WheelColliders through an engine and automatic gearbox; the body's speed
// is held to a hard cap in km/h after every physics step (the velocity is rescaled to exactly
// the cap, keeping its direction); a child marker sets the centre of mass; slipping wheels
// leave skid-mark strips; wheel models are swapped for a wheel set from the resources.
// Needs a RigidBody on the same object and a PhysicsWorld.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/physics/PhysicsStepListener.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/SkidMarks.h"
#include "engine/vehicle/WheelCollider.h"

namespace sl {

class PhysicsWorld;
class RigidBody;
class Transform;

class VehicleController : public Component, public PhysicsStepListener {
  public:
    enum class Drive { Front, Rear, All };

    // Parts.
    Ref<WheelCollider> frontLeft, frontRight, rearLeft, rearRight;  // unset: found by position
    Ref<Transform> centerOfMass;  // marker whose position is the body's centre of mass

    // Speed.
    float defaultMaxSpeed = 180;  // km/h, this car's own cap
    float maxSpeed = 0;           // km/h, the cap in force (0 at start: the default cap)
    float topSpeed = 210;         // km/h that top gear reaches at the limiter
    float reverseMaxSpeed = 40;   // km/h

    // Engine and gearbox.
    Drive drive = Drive::All;
    float engineTorque = 420;  // N·m peak
    float idleRpm = 900;
    float maxRpm = 6500;
    float shiftUpRpm = 6000;
    float shiftDownRpm = 2800;
    std::vector<float> gearRatios{3.4f, 2.3f, 1.65f, 1.25f, 1.0f};
    float reverseRatio = 3.2f;
    Curve torqueCurve;      // over rpm / maxRpm; empty: a built-in shape
    float minPitch = 0.6f;  // engine sound pitch at idle
    float maxPitch = 1.8f;  // and at the limiter

    // Brakes, steering and handling.
    float brakeTorque = 3000;      // N·m per wheel at full brake
    float handbrakeTorque = 5000;  // N·m per rear wheel at full handbrake
    float handbrakeGrip = 0.6f;    // rear sideways grip factor at full handbrake
    float maxSteerAngle = 35;      // degrees at low speed
    float highSpeedSteerAngle = 10;
    float highSteerSpeed = 120;  // km/h from which the high-speed angle applies
    float steerSpeed = 200;      // degrees per second the wheels turn
    float antiRoll = 9000;       // N/m between the wheels of an axle
    float downforce = 1.2f;      // N per (m/s)² while on the ground

    // Effects.
    bool exhaustFlame = true;                // option: flames while boosting
    float skidSlip = 1.5f;                   // m/s of tyre slip from which wheels leave marks
    std::string wheelSetPath = "tire/Tire";  // wheel set N is the prefab at this path + N

    // Inputs.
    float throttle = 0;   // -1..1; below 0 brakes while rolling forward, then reverses
    float brake = 0;      // 0..1
    float steering = 0;   // -1..1, right positive
    float handbrake = 0;  // 0..1, rear wheels
    float boost = 1;      // drive force multiplier, applied only while throttle >= 0.5

    /// |velocity| in km/h.
    float speed() const;
    /// Velocity along the car's forward axis, m/s.
    float forwardSpeed() const;
    /// The throttle as a pedal, 0..1.
    float gasInput() const;
    float engineRpm() const { return drivetrain_.rpm(); }
    /// Forward gear from 0, -1 in reverse.
    int gear() const { return drivetrain_.gear(); }
    /// Pitch for the engine sound, from minPitch at idle to maxPitch at the limiter.
    float enginePitch() const;
    bool isEngineRunning() const { return drivetrain_.running(); }
    void startEngine();
    void killEngine();
    /// Flames show while the option is on, the engine runs and the boost is in effect.
    bool isExhaustFlameOn() const;

    /// Front left, front right, rear left, rear right (entries may be null).
    std::array<WheelCollider*, 4> wheels() const;
    const SkidMarks& skidMarks() const { return skids_; }
    SkidMarks& skidMarks() { return skids_; }

    /// Puts wheel set `set` (clamped to 0..5) on the four wheels' models.
    void replaceWheels(int set);
    /// The wheel set last put on, -1 for the car's own wheels.
    int wheelSet() const { return wheelSet_; }

    void prePhysicsStep(float dt) override;
    void postPhysicsStep(float dt) override;

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    RigidBody* body() const;
    void findWheels();
    void syncCenterOfMass(RigidBody& rb);
    void driveWheels(const std::array<WheelCollider*, 4>& w, float forward, float dt);
    void steerWheels(const std::array<WheelCollider*, 4>& w, float kmh, float dt);
    void applyAntiRoll(RigidBody& rb, WheelCollider* left, WheelCollider* right, float dt);
    void leaveSkidMarks();

    PhysicsWorld* world_ = nullptr;
    mutable Ref<RigidBody> body_;  // cache of body()
    Drivetrain drivetrain_;
    DrivetrainSettings settings_;
    float gearingTopSpeed_ = -1;
    float gearingRadius_ = -1;
    float steer_ = 0;       // current steer angle, degrees
    float nitroForce_ = 0;  // N of boost thrust this step
    int wheelSet_ = -1;
    bool warned_ = false;
    SkidMarks skids_;
};

}  // namespace sl
