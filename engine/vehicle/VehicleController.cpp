/*
 * Turns the driver inputs into motor torque, brake torque, grip and steer angle on up to four
 * wheels, and adds forces of its own to the body. Each physics step has two halves. Before it, the
 * inputs pass through the drivetrain to the wheels, followed by anti-roll, downforce and boost
 * thrust; after it, the speed cap is enforced and skid marks are laid. The wheels run later in the
 * same pre-step, so ground contact and compression read here come from the step before. Wheel
 * models can be swapped separately, without touching the physics settings.
 */
#include "engine/content/Instantiate.h"
#include "engine/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace sl {

SL_REGISTER_COMPONENT(VehicleController) {
    using V = VehicleController;
    t.field("frontLeft", &V::frontLeft)
        .field("frontRight", &V::frontRight)
        .field("rearLeft", &V::rearLeft)
        .field("rearRight", &V::rearRight)
        .field("centerOfMass", &V::centerOfMass)
        .field("defaultMaxSpeed", &V::defaultMaxSpeed)
        .field("maxSpeed", &V::maxSpeed)
        .field("topSpeed", &V::topSpeed)
        .field("reverseMaxSpeed", &V::reverseMaxSpeed)
        .field("drive", &V::drive)
        .field("engineTorque", &V::engineTorque)
        .field("idleRpm", &V::idleRpm)
        .field("maxRpm", &V::maxRpm)
        .field("shiftUpRpm", &V::shiftUpRpm)
        .field("shiftDownRpm", &V::shiftDownRpm)
        .field("gearRatios", &V::gearRatios)
        .field("reverseRatio", &V::reverseRatio)
        .field("torqueCurve", &V::torqueCurve)
        .field("minPitch", &V::minPitch)
        .field("maxPitch", &V::maxPitch)
        .field("brakeTorque", &V::brakeTorque)
        .field("handbrakeTorque", &V::handbrakeTorque)
        .field("handbrakeGrip", &V::handbrakeGrip)
        .field("maxSteerAngle", &V::maxSteerAngle)
        .field("highSpeedSteerAngle", &V::highSpeedSteerAngle)
        .field("highSteerSpeed", &V::highSteerSpeed)
        .field("steerSpeed", &V::steerSpeed)
        .field("antiRoll", &V::antiRoll)
        .field("downforce", &V::downforce)
        .field("exhaustFlame", &V::exhaustFlame)
        .field("skidSlip", &V::skidSlip)
        .field("wheelSetPath", &V::wheelSetPath)
        .field("throttle", &V::throttle)
        .field("brake", &V::brake)
        .field("steering", &V::steering)
        .field("handbrake", &V::handbrake)
        .field("boost", &V::boost)
        .handler("StartEngine", &V::startEngine)
        .handler("KillEngine", &V::killEngine)
        .handler("ReplaceWheels", &V::replaceWheels);
}

namespace {

constexpr float kReverseEngage = 1.0f;  // m/s forward below which pulling back reverses
constexpr float kSkidLift = 0.02f;      // marks float this far above the ground
// Valid sets are 0 to 5; replaceWheels clamps to this range.
constexpr int kWheelSets = 6;

}  // namespace

void VehicleController::awake() {
    // The cap test in postPhysicsStep ignores a maxSpeed of 0 or less, so without this fallback an
    // unset cap would mean no cap.
    if (maxSpeed <= 0) maxSpeed = defaultMaxSpeed;
}

void VehicleController::onEnable() {
    world_ = engine().system<PhysicsWorld>();
    // Runs before the wheels so they see this step's inputs.
    if (world_) world_->addStepListener(*this, -1);
}

void VehicleController::onDisable() {
    if (world_) world_->removeStepListener(*this);
    world_ = nullptr;
}

// The cached component is looked up again once it is gone or sits on another object. The result is
// also null while the component has no physics body yet, so callers may use rb->body() without a
// check of their own.
RigidBody* VehicleController::body() const {
    RigidBody* rb = body_.get();
    if (!rb || &rb->gameObject() != &gameObject()) {
        rb = gameObject().getComponent<RigidBody>();
        body_ = rb;
    }
    return rb && rb->body() ? rb : nullptr;
}

// Other methods rely on this order: indices 0 and 1 are the front axle, 2 and 3 the rear, left
// before right.
std::array<WheelCollider*, 4> VehicleController::wheels() const {
    return {frontLeft.get(), frontRight.get(), rearLeft.get(), rearRight.get()};
}

void VehicleController::findWheels() {
    // Unset references: take the wheels below the car, front by +Z and left by -X.
    for (WheelCollider* w : gameObject().getComponentsInChildren<WheelCollider>()) {
        // Measured in the car's own space, so its heading in the world does not matter. A wheel at
        // local (-0.8, 0, 1.3) becomes frontLeft; exactly 0 counts as front or right.
        Vec3 local = transform().inverseTransformPoint(w->transform().position());
        Ref<WheelCollider>& slot = local.z >= 0 ? (local.x < 0 ? frontLeft : frontRight)
                                                : (local.x < 0 ? rearLeft : rearRight);
        // The first wheel found in a quadrant keeps the slot; later ones there are ignored.
        if (!slot) slot = w;
    }
}

// Counts sideways and vertical motion too, unlike forwardSpeed(); 3.6 converts m/s to km/h.
float VehicleController::speed() const {
    RigidBody* rb = body();
    return rb ? glm::length(rb->velocity()) * 3.6f : 0;
}

float VehicleController::forwardSpeed() const {
    RigidBody* rb = body();
    return rb ? glm::dot(rb->velocity(), transform().forward()) : 0;
}

float VehicleController::gasInput() const {
    return std::clamp(throttle, 0.0f, 1.0f);
}

// Linear between idle and limiter: with the default settings 3700 rpm is halfway (2800 / 5600),
// giving 0.6 + 1.2 * 0.5 = 1.2. The span is kept at 1 or more so equal rpm limits cannot divide by
// zero.
float VehicleController::enginePitch() const {
    float span = std::max(maxRpm - idleRpm, 1.0f);
    float k = std::clamp((drivetrain_.rpm() - idleRpm) / span, 0.0f, 1.0f);
    return minPitch + (maxPitch - minPitch) * k;
}

void VehicleController::startEngine() {
    drivetrain_.start();
}

void VehicleController::killEngine() {
    drivetrain_.kill();
}

bool VehicleController::isExhaustFlameOn() const {
    // Uses the same half-pedal threshold as the boost in driveWheels, so change both together.
    return exhaustFlame && drivetrain_.running() && boost > 1 && throttle >= 0.5f;
}

void VehicleController::syncCenterOfMass(RigidBody& rb) {
    Transform* marker = centerOfMass.get();
    if (!marker) return;
    const Transform& t = transform();
    // Undoes only rotation and position, not the car's scale, so the offset stays in world-sized
    // units.
    Vec3 local = glm::inverse(t.rotation()) * (marker->position() - t.position());
    if (glm::length(local - rb.centerOfMass()) > 1e-5f) rb.setCenterOfMass(local);
}

void VehicleController::prePhysicsStep(float dt) {
    RigidBody* rb = body();
    if (!rb) {
        if (!warned_)
            Log::warning("VehicleController on '" + transform().path() +
                         "': no RigidBody on the object; the car does nothing");
        warned_ = true;
        return;
    }
    // Searches only when all four are unset; a car with some wheels assigned keeps its gaps as
    // null entries.
    if (!frontLeft && !frontRight && !rearLeft && !rearRight) findWheels();
    syncCenterOfMass(*rb);
    auto w = wheels();
    Vec3 v = rb->velocity();
    // Brake and handbrake alone do not wake a sleeping car.
    if (rb->isSleeping() && (throttle != 0 || steering != 0)) rb->wakeUp();
    // Must come before the thrust below, because it sets nitroForce_ for this step.
    driveWheels(w, glm::dot(v, transform().forward()), dt);
    steerWheels(w, glm::length(v) * 3.6f, dt);
    applyAntiRoll(*rb, w[0], w[1], dt);
    applyAntiRoll(*rb, w[2], w[3], dt);
    bool grounded =
        std::any_of(w.begin(), w.end(), [](WheelCollider* x) { return x && x->isGrounded(); });
    if (!grounded) return;
    Vec3 com = rb->worldCenterOfMass();
    // Grows with the square of speed: 1.2 at 30 m/s presses with 1080 N. Multiplying by dt turns
    // the force into an impulse.
    if (downforce > 0)
        rb->body()->applyImpulse(-transform().up() * (downforce * glm::dot(v, v) * dt), com);
    if (nitroForce_ != 0) rb->body()->applyImpulse(transform().forward() * (nitroForce_ * dt), com);
}

void VehicleController::driveWheels(const std::array<WheelCollider*, 4>& w, float forward,
                                    float dt) {
    float pedal = std::clamp(throttle, -1.0f, 1.0f);
    float braking = std::clamp(brake, 0.0f, 1.0f);
    // One pedal: pulling back brakes while rolling forward, and reverses once nearly stopped
    // (the game sends brake = -throttle with it, which must not hold the car then).
    bool reversing = pedal < 0 && forward < kReverseEngage;
    // A throttle of -0.6 at 10 m/s forward brakes at 0.6, unless the brake input is already
    // stronger.
    if (pedal < 0 && !reversing) braking = std::max(braking, -pedal);
    if (reversing) braking = 0;
    float drivePedal = reversing ? -pedal : std::max(pedal, 0.0f);
    // Over the reverse limit only the drive is cut; the car is not braked.
    if (reversing && -forward * 3.6f > reverseMaxSpeed) drivePedal = 0;

    bool drivesFront = drive != Drive::Rear, drivesRear = drive != Drive::Front;
    float spin = 0, radius = 0;
    int driven = 0;
    for (int i = 0; i < 4; ++i) {
        bool front = i < 2;
        if (!w[i] || !(front ? drivesFront : drivesRear)) continue;
        // Sums rad/s from rpm; the average over the driven wheels is the wheel speed given to the
        // drivetrain.
        spin += w[i]->rpm() * 6.28318530718f / 60.0f;
        radius += w[i]->radius;
        ++driven;
    }
    if (driven > 0) {
        spin /= float(driven);
        radius /= float(driven);
    }
    settings_.maxTorque = engineTorque;
    settings_.idleRpm = idleRpm;
    settings_.maxRpm = maxRpm;
    settings_.shiftUpRpm = shiftUpRpm;
    settings_.shiftDownRpm = shiftDownRpm;
    settings_.reverseRatio = reverseRatio;
    if (settings_.gearRatios != gearRatios) {
        settings_.gearRatios = gearRatios;
        // No normal top speed equals -1, so the check below recomputes the gearing for the new
        // ratios.
        gearingTopSpeed_ = -1;
    }
    if (!(settings_.torqueCurve == torqueCurve)) settings_.torqueCurve = torqueCurve;
    // With no driven wheel the radius is 0, so the gearing is left as it was.
    if (driven > 0 && (topSpeed != gearingTopSpeed_ || radius != gearingRadius_)) {
        drivetrain_.setGearing(settings_, topSpeed, radius);
        gearingTopSpeed_ = topSpeed;
        gearingRadius_ = radius;
    }
    float torque = drivetrain_.update(settings_, spin, drivePedal, reversing, dt);
    // Boost multiplies the drive force, only with the pedal at least half down. The tyres
    // take the engine's share; the extra is nitro thrust on the body, which tyre grip cannot
    // swallow as wheelspin.
    float extra = pedal >= 0.5f ? std::max(boost, 0.0f) - 1.0f : 0.0f;
    // Torque over radius gives force: 1000 N·m at boost 1.5 and radius 0.35 adds about 1429 N. A
    // boost below 1 makes this negative and takes drive away.
    nitroForce_ = driven > 0 ? torque * extra / std::max(radius, 0.01f) : 0.0f;

    float hand = std::clamp(handbrake, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        if (!w[i]) continue;
        bool front = i < 2;
        bool drives = front ? drivesFront : drivesRear;
        // Written to undriven wheels as well, so a changed drive layout leaves no old torque
        // behind.
        w[i]->motorTorque = drives && driven > 0 ? torque / float(driven) : 0;
        // Pedal and handbrake add up at the rear: with the defaults, half brake and full handbrake
        // give 1500 + 5000 N·m.
        w[i]->brakeTorque = brakeTorque * braking + (front ? 0 : handbrakeTorque * hand);
        // Blends from full grip to handbrakeGrip; with 0.6, half handbrake leaves 0.8.
        w[i]->sidewaysGripFactor = front ? 1 : 1 + (handbrakeGrip - 1) * hand;
    }
}

void VehicleController::steerWheels(const std::array<WheelCollider*, 4>& w, float kmh, float dt) {
    float k = std::clamp(kmh / std::max(highSteerSpeed, 1.0f), 0.0f, 1.0f);
    // The lock narrows linearly with speed: by default 60 of 120 km/h allows 35 - 25 * 0.5 = 22.5
    // degrees.
    float limit = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * k;
    float target = std::clamp(steering, -1.0f, 1.0f) * limit;
    float step = steerSpeed * dt;
    // steer_ carries over between steps and moves towards the target by at most one step, 4
    // degrees at 200 degrees per second and a dt of 0.02.
    steer_ = std::clamp(target, steer_ - step, steer_ + step);
    for (int i = 0; i < 2; ++i)
        if (w[i]) w[i]->steerAngle = steer_;
}

void VehicleController::applyAntiRoll(RigidBody& rb, WheelCollider* left, WheelCollider* right,
                                      float dt) {
    if (!left || !right || antiRoll <= 0 || !left->isGrounded() || !right->isGrounded()) return;
    // The bar pushes up the side that is pressed in more and pulls down the other.
    float difference = left->compression() * left->suspensionDistance -
                       right->compression() * right->suspensionDistance;
    // The difference is in metres of travel: 0.12 against 0.08 at 9000 N/m gives 360 N. The two
    // impulses are equal and opposite, so they roll the body without lifting it.
    Vec3 push = transform().up() * (antiRoll * difference * dt);
    rb.body()->applyImpulse(push, left->transform().position());
    rb.body()->applyImpulse(-push, right->transform().position());
}

void VehicleController::postPhysicsStep(float) {
    RigidBody* rb = body();
    if (!rb) return;
    // The hard cap: measured as |velocity| in km/h, rescaled to exactly the cap.
    Vec3 v = rb->velocity();
    float kmh = glm::length(v) * 3.6f;
    // At 200 km/h with a cap of 180 the velocity is scaled by 0.9. The test also rules out
    // dividing by a zero speed.
    if (maxSpeed > 0 && kmh > maxSpeed) rb->setVelocity(v * (maxSpeed / kmh));
    leaveSkidMarks();
}

void VehicleController::leaveSkidMarks() {
    for (WheelCollider* w : wheels()) {
        if (!w) continue;
        WheelHit hit;
        if (!w->getGroundHit(hit)) {
            // Resetting the index ends the strip, so the next skid starts a new one instead of
            // joining across the gap.
            w->skidMarkIndex = -1;
            continue;
        }
        float slip = std::max(std::abs(hit.forwardSlip), std::abs(hit.sidewaysSlip));
        if (slip < skidSlip) {
            w->skidMarkIndex = -1;
            continue;
        }
        // Reaches full darkness at twice the threshold: with 1.5, a slip of 2.25 gives 0.5 and 3
        // gives 1. The 0.1 floors keep faint marks visible and avoid dividing by a zero skidSlip.
        float intensity = std::clamp((slip - skidSlip) / std::max(skidSlip, 0.1f), 0.1f, 1.0f);
        // The returned index must be stored, since add() opens a new strip when the old one has
        // been dropped.
        w->skidMarkIndex =
            skids_.add(w->skidMarkIndex, hit.point + hit.normal * kSkidLift, hit.normal, intensity);
    }
}

void VehicleController::replaceWheels(int set) {
    set = std::clamp(set, 0, kWheelSets - 1);
    std::string path = wheelSetPath + std::to_string(set);
    std::string error;
    // Loaded before any wheel is touched, so a failure leaves the current models and wheelSet_
    // unchanged.
    auto prefab = engine().resources().loadPrefab(path, error);
    if (!prefab) {
        Log::warning("VehicleController on '" + transform().path() + "': wheel set '" + path +
                     "' not loaded (" + error + "); wheels kept");
        return;
    }
    Scene& scene = gameObject().scene();
    for (WheelCollider* w : wheels()) {
        if (!w) continue;
        Transform* mount = w->model.get();
        if (!mount) {
            // A wheel without a model gets an empty mount, which the WheelCollider then moves and
            // spins like any other model.
            mount = &scene.createObject("WheelModel", &w->transform()).transform();
            w->model = mount;
        }
        // A separate copy of the list, so destroying children cannot disturb the loop.
        std::vector<Transform*> old = mount->children();
        for (Transform* child : old) scene.destroy(child->gameObject());
        GameObject& tyre = instantiate(scene, *prefab, mount);
        // Right-hand tyres are mirror images of the left-hand ones.
        if (transform().inverseTransformPoint(w->transform().position()).x > 0) {
            // Only the sign of x flips, so the prefab keeps its own size.
            Vec3 s = tyre.transform().localScale();
            tyre.transform().setLocalScale({-s.x, s.y, s.z});
        }
    }
    wheelSet_ = set;
}

}  // namespace sl
