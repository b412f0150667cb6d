#pragma once
// The game's own behaviour on the player's car, on top of the engine's VehicleController: it
// registers the car as Config::MyPlayer, turns the drive, steer, brake and boost commands into
// the controller's inputs, measures the forward speed, owns the speed cap the controller
// enforces (default, per checkpoint, boost, speed zone; always reached gradually), lightens
// the car in the air, resets, repairs and sinks it, and shows the speed trail.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Collider;
struct Collision;
class GameObject;
class ParticleSystem;
class RigidBody;
class VehicleController;
}  // namespace sl

class CameraMove;
class DestructableCarPart;
class InteractionCar;
class ManageMission;

class CarPhysics : public sl::Behaviour {
public:
    static constexpr float COEF_BOOST_SPEED = 1.35f;       // boost cap factor
    static constexpr float SPEED_REACH_BOOSTSPEED = 0.5f;  // rate the cap follows its goal
    static constexpr float SPEED_ZONE_FACTOR = 2;          // cap factor inside a "Speed" zone
    static constexpr float GAME_TOP_SPEED = 210;           // km/h gearing unless a checkpoint asks more
    static constexpr float kDamageShareOfCap = 0.75f;      // a hit damages from this share of the cap
    static constexpr float kDeadZoneDelay = 0.4f;          // fall into a dead zone to the loss
    static constexpr float kFinishGTWinDelay = 0.2f;       // story finish to the win
    static constexpr float kFinishWinDelay = 1;            // free-mode finish to the win
    static constexpr float kFinishVictoryDelay = 2;        // free-mode finish to the victory overlay
    static constexpr int kCharacterLayer = 12;             // hits with it never damage

    // ---- Measured every frame
    float Speed = 0;    // m/s along the car's forward axis, negative when reversing
    float Speed01 = 0;  // abs(Speed) / 30, clamped to 0..1

    // ---- Speed caps, km/h
    float goalMaxSpeed = 0;       // where the cap in force is heading (the default cap at creation)
    float maximumBrideSpeed = 0;  // base cap of the current checkpoint; 0 until a race sets it

    // ---- Steering and boost
    float goalSteer = 0;
    float currentSteer = 0;              // smoothed steering, turns the steering-wheel model
    sl::Ref<sl::GameObject> SteerModel;  // the steering wheel inside the car
    sl::Vec3 rotationSteer{0, 0, 0};     // SteerModel's local Euler angles at creation
    bool wantToUseNos = false;

    // ---- Air
    bool isGrounded = true;     // at least three wheels on the ground
    float countAllegeCar = 0;   // airborne steps that still lift ahead of the centre of mass
    bool DontAllege = false;    // no airborne lift (inside a "DontAllege" volume)
    bool isMovingPlatform = false;
    int nbPlatformCol = 0;

    // ---- Damage
    float WaitUntilNextDestruct = 0;  // seconds before the next part may break off
    float TimeBwt2Destruct = 2;
    std::vector<sl::Ref<DestructableCarPart>> destructRight, destructLeft;
    std::string DestructEffect;  // resource spawned where a part breaks off
    sl::Ref<sl::GameObject> DoorLeft;  // holder of the left door part

    // ---- Water
    std::string heliSplash;  // resource spawned when the car falls into water

    // ---- Entry for the on-foot character
    sl::Ref<sl::GameObject> goCharacterInterractiveCar;
    std::vector<sl::Ref<sl::Collider>> colCharacterInterractiveCar;  // gathered at creation
    sl::Ref<InteractionCar> interactionCar;

    // ---- Found at creation
    sl::Ref<sl::ParticleSystem> SpeedTrail;  // the child "SpeedTrail"
    bool isSpeedTrailActive = false;
    int lastCarEntryStatus = -1;  // car-entry status last sent to the dialog manager, -1 none
    sl::Ref<ManageMission> manageMission;  // on the scene object "Missions"
    sl::Ref<CameraMove> myCameraMove;      // on the main camera

    // ---- Driving commands (the player-move dispatcher)
    /// Throttle = force, brake = clamp01(-force), then the drag rule.
    void InputMotor(float force);
    /// Steering input and the steering-wheel model.
    void InputSteer(float force);
    /// The smoothed steering.
    float InputGetSteer() const { return currentSteer; }
    /// Handbrake input = force.
    void InputBreak(float force);
    /// Holds or releases the boost.
    void InputNos(bool nos);
    /// Boost cap on (when a reserve is left) or off.
    void SetNosSpeed(bool yes);
    /// Stops the car's commands and sets the handbrake; `turn` adds a slight random steer.
    void InputReset(bool turn);
    /// false: InputReset(false); true: releases the handbrake.
    void InputChangeControl(bool isActive);
    /// Starts or kills the engine.
    void InputStartEngine(bool start);
    /// True when the left door has broken off (its holder has no child left).
    bool isDoorLeftDestroyed() const;

    // ---- Damage rule
    /// A hit damages when no part broke in the last 2 s and the car drives forward at 75 % or
    /// more of its default cap (reversing never damages).
    static bool IsDamagingHit(float forwardKmh, float defaultCapKmh, float waitLeft);
    /// The first part not yet broken, walking `parts` circularly from `startIndex`; null when
    /// every part is gone or there is none.
    static DestructableCarPart* PickPart(const std::vector<sl::Ref<DestructableCarPart>>& parts, int startIndex);

    // ---- Caps
    /// Cap of a checkpoint with its own top speed; above 210 it also raises the gearing.
    void SetCustomMaxspeed(float maxs);
    /// Back to this car's default cap and the game's gearing.
    void SetDefaultMaxspeed();
    /// The controller's top speed (its gearing), km/h.
    float GetRealMaxspeed() const;
    void SetRealMaxspeed(float maxs);

    // ---- Reset, water, entry
    /// Repairs every broken part, kills the engine and resets the body's settings.
    void ResetAndRepare();
    /// The car fell into water: the mission is lost and the car tumbles as it sinks.
    void FailedWater();
    /// Enables or disables the colliders the character uses to enter the car.
    void ActiveCollider(bool yes);

    /// The controller this behaviour drives, or null on a car built without one.
    sl::VehicleController* vehicle() const;
    /// The car's rigid body, or null.
    sl::RigidBody* body() const;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(sl::Collider& other) override;
    void onTriggerExit(sl::Collider& other) override;
    void onCollisionEnter(const sl::Collision& hit) override;

private:
    void measureSpeed();
    void sinkWhenWeightless();
    void updateSpeedTrail();
    void followGoalCap(float dt);
    void reportCarEntryStatus();
    void applyAirLift();
    void enterSpeedZone();
    /// The cap a speed strip or the boost scales: the checkpoint's, or the car's own before any.
    float baseCap();
    void endSkidMarks();
    void applyDragRule(float force);
    void ResetPhysics();
    void repairSide(std::vector<sl::Ref<DestructableCarPart>>& parts);
    void spawnAtCar(const char* field, const std::string& resource);
    bool boostReserveLeft() const;
    ManageMission* missionManager();
    bool raceEnded();
    static int levelNumber();
    void logEvent(const std::string& name);
    void startDetachShot(sl::GameObject& zone);
    void enterDeadZone();
    void KillDriver();
    void enterPlatform(sl::GameObject& zone);
    void leavePlatform();
    void enterFinish(sl::GameObject& zone, bool story);
    void spawnAtPart(DestructableCarPart& part);

    bool finishClaimed_ = false;  // a finish without a mission manager in the scene

    sl::Ref<sl::RigidBody> body_;
    sl::Ref<sl::VehicleController> vehicle_;
};
