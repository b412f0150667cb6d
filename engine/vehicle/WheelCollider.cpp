#include "engine/vehicle/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"

namespace sl {

SL_REGISTER_COMPONENT(WheelCollider) {
    t.field("radius", &WheelCollider::radius)
        .field("mass", &WheelCollider::mass)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("spring", &WheelCollider::spring)
        .field("damper", &WheelCollider::damper)
        .field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .field("forwardFriction", &WheelCollider::forwardFriction)
        .field("forwardStiffness", &WheelCollider::forwardStiffness)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .field("sidewaysStiffness", &WheelCollider::sidewaysStiffness)
        .field("cast", &WheelCollider::cast)
        .field("model", &WheelCollider::model)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle);
}

namespace {

// A car's four wheels push one body: each cancels a quarter of its contact's slip per step,
// so together they stop it without overshooting into a shudder.
constexpr float kImpulseShare = 0.25f;
constexpr float kRollingResistance = 0.015f;  // of the load
constexpr float kBumpRecovery = 0.2f;         // share of a bottomed-out overshoot undone per step
constexpr float kMaxWheelspin = 25;           // m/s of tyre surface speed over the ground
constexpr float kAirSpinDecay = 0.5f;         // per second, bearing friction in the air
constexpr float kMaxSpin = 600;               // rad/s
constexpr float kMinGroundFacing = 0.1f;      // cos of the steepest surface a wheel stands on

// Mass felt when pushing the body at `arm` from its centre of mass along `dir`.
float effectiveMass(const RigidBody& rb, const Vec3& arm, const Vec3& dir) {
    float invMass = 1.0f / rb.mass();
    if (rb.freezeRotation()) return 1.0f / invMass;
    glm::mat3 r = glm::mat3_cast(rb.transform().rotation());
    Vec3 c = glm::transpose(r) * glm::cross(arm, dir);
    Vec3 inertia = glm::max(rb.inertiaTensor(), Vec3(1e-6f));
    float angular = c.x * c.x / inertia.x + c.y * c.y / inertia.y + c.z * c.z / inertia.z;
    return 1.0f / (invMass + angular);
}

}  // namespace

Curve WheelCollider::frictionCurve(float grip, float extremumSlip, float asymptoteSlip,
                                   float asymptoteGrip) {
    float span = std::max(asymptoteSlip - extremumSlip, 1e-3f);
    float slope = (asymptoteGrip - grip) / span;
    return Curve({{0, grip, 0, 0},
                  {extremumSlip, grip, 0, slope},
                  {extremumSlip + span, asymptoteGrip, slope, 0}});
}

void WheelCollider::onEnable() {
    world_ = engine().system<PhysicsWorld>();
    if (world_) world_->addStepListener(*this);
}

void WheelCollider::onDisable() {
    if (world_) world_->removeStepListener(*this);
    world_ = nullptr;
    grounded_ = false;
    skidMarkIndex = -1;
}

RigidBody* WheelCollider::attachedRigidBody() const {
    // The nearest registered body at or above the wheel; the cached one while it still is.
    RigidBody* cached = body_.get();
    if (cached && cached->body() && transform().parent() == &cached->transform() &&
        !gameObject().getComponent<RigidBody>())
        return cached;  // the usual case: a wheel straight under its car
    if (cached && cached->body() && transform().isChildOf(cached->transform())) {
        bool nearer = false;
        for (const Transform* t = &transform(); t != &cached->transform(); t = t->parent())
            if (RigidBody* rb = t->gameObject().getComponent<RigidBody>(); rb && rb->body())
                nearer = true;
        if (!nearer) return cached;
    }
    body_ = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (RigidBody* rb = t->gameObject().getComponent<RigidBody>(); rb && rb->body()) {
            body_ = rb;
            return rb;
        }
    return nullptr;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

float WheelCollider::rpm() const {
    return omega_ * 60.0f / 6.28318530718f;
}

float WheelCollider::compression() const {
    return suspensionDistance > 0 ? travel_ / suspensionDistance : 0;
}

Vec3 WheelCollider::wheelCenter() const {
    const Transform& t = transform();
    return t.position() - t.up() * (suspensionDistance - travel_);
}

bool WheelCollider::castGround(RigidBody& body, float& distance, WheelHit& hit) const {
    const Transform& t = transform();
    Vec3 up = t.up();
    Vec3 mount = t.position();
    RaycastHit h;
    bool found;
    if (cast == WheelCast::Sphere) {
        // Start a radius higher so a wheel pressed into the ground still finds it; the
        // sweep distance then equals the ray distance from the mount to the tyre bottom.
        found = world_->sphereCast(mount + up * radius, radius, -up, suspensionDistance + radius,
                                   layerMask, QueryTriggers::Ignore, h, &body);
    } else {
        found = world_->raycast(mount, -up, suspensionDistance + radius, layerMask,
                                QueryTriggers::Ignore, h, &body);
    }
    if (!found || glm::dot(h.normal, up) < kMinGroundFacing) return false;
    distance = h.distance;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.collider = h.collider;
    return true;
}

void WheelCollider::sanitize() {
    // Content may hold nonsense; keep the arithmetic finite and say so once.
    float r = std::max(radius, 0.01f), m = std::max(mass, 0.1f);
    float d = std::max(suspensionDistance, 0.0f);
    float k = std::max(spring, 0.0f), c = std::max(damper, 0.0f);
    if (r == radius && m == mass && d == suspensionDistance && k == spring && c == damper) return;
    if (!warned_)
        Log::warning("WheelCollider on '" + transform().path() +
                     "': radius, mass, suspensionDistance, spring or damper out of range; clamped");
    warned_ = true;
    radius = r;
    mass = m;
    suspensionDistance = d;
    spring = k;
    damper = c;
}

void WheelCollider::prePhysicsStep(float dt) {
    sanitize();
    RigidBody* body = world_ ? attachedRigidBody() : nullptr;
    float distance = 0;
    WheelHit hit;
    if (!body || body->isKinematic() || !castGround(*body, distance, hit)) {
        grounded_ = false;
        travel_ = 0;
        overshoot_ = 0;
        hit_.force = 0;
        lastForwardSlip_ = lastSidewaysSlip_ = 0;
        skidMarkIndex = -1;  // a mark never bridges a gap
        spinFree(dt);
        return;
    }
    grounded_ = true;
    float pressed = suspensionDistance + radius - distance;
    overshoot_ = std::max(0.0f, pressed - suspensionDistance);
    travel_ = std::clamp(pressed, 0.0f, suspensionDistance);
    hit_.point = hit.point;
    hit_.normal = hit.normal;
    hit_.collider = hit.collider;
    if (body->isSleeping()) {
        if (motorTorque == 0) {
            omega_ = 0;
            return;  // a parked car stays asleep and still
        }
        body->wakeUp();
    }
    applyTyreForces(*body, dt);
}

void WheelCollider::applyTyreForces(RigidBody& rb, float dt) {
    PhysicsBody& body = *rb.body();
    const Transform& t = transform();
    Vec3 up = t.up();
    Vec3 n = hit_.normal;
    Vec3 com = rb.worldCenterOfMass();
    Vec3 pointVelocity = body.startPointVelocity(hit_.point);

    // Suspension: spring on the compression, damper on the speed along the travel, and a
    // bump stop that takes what the spring cannot once the wheel is pushed past full travel.
    float extending = glm::dot(pointVelocity, up);
    float impulse = std::max(0.0f, spring * travel_ - damper * extending) * dt;
    if (overshoot_ > 0) {
        float mass = effectiveMass(rb, hit_.point - com, up) * kImpulseShare;
        impulse += std::max(0.0f, -extending) * mass + overshoot_ * kBumpRecovery / dt * mass;
    }
    body.applyImpulse(up * impulse, hit_.point);
    float load = impulse / dt;
    hit_.force = load;

    // Tyre frame on the ground.
    Vec3 heading = t.rotation() * (angleAxis(steerAngle, {0, 1, 0}) * Vec3(0, 0, 1));
    Vec3 forward = heading - n * glm::dot(heading, n);
    if (glm::dot(forward, forward) < 1e-8f) forward = glm::cross(t.right(), n);
    forward = glm::normalize(forward);
    Vec3 side = glm::normalize(glm::cross(n, forward));
    hit_.forwardDir = forward;
    hit_.sidewaysDir = side;
    float along = glm::dot(pointVelocity, forward);
    float across = glm::dot(pointVelocity, side);

    Vec3 at = hit_.point + up * forceAppPointDistance;
    float massAlong = effectiveMass(rb, at - com, forward) * kImpulseShare;
    float massAcross = effectiveMass(rb, at - com, side) * kImpulseShare;
    float drive = motorTorque / radius * dt;
    float stop = -along * massAlong;  // what would stop the wheel rolling over the ground
    float brakeLimit = std::max(0.0f, brakeTorque) / radius * dt;
    float brake = std::clamp(stop, -brakeLimit, brakeLimit);
    float rollLimit = kRollingResistance * load * dt;
    float roll = std::clamp(stop - brake, -rollLimit, rollLimit);
    float wantAlong = drive + brake + roll;
    float wantAcross = -across * massAcross;

    // Grip depends on how much the tyre slipped last step; combined use shares an ellipse.
    float gripAlong =
        forwardFriction.evaluate(std::abs(lastForwardSlip_)) * forwardStiffness * load * dt;
    float gripAcross = sidewaysFriction.evaluate(std::abs(lastSidewaysSlip_)) * sidewaysStiffness *
                       sidewaysGripFactor * load * dt;
    float jAlong = wantAlong, jAcross = wantAcross;
    float qa = gripAlong > 0 ? wantAlong / gripAlong : (wantAlong != 0 ? 1e6f : 0);
    float qc = gripAcross > 0 ? wantAcross / gripAcross : (wantAcross != 0 ? 1e6f : 0);
    float q = qa * qa + qc * qc;
    bool sliding = q > 1;
    if (sliding) {
        float k = 1.0f / std::sqrt(q);
        jAlong *= k;
        jAcross *= k;
    }
    body.applyImpulse(forward * jAlong + side * jAcross, at);

    // Wheel spin: rolls with the ground unless the tyre lets go.
    float rolling = along / radius;
    float inertia = 0.5f * mass * radius * radius;
    bool lettingGo = sliding && std::abs(jAlong) + 1e-6f < std::abs(drive + brake);
    if (!lettingGo) {
        omega_ = rolling;
    } else if (std::abs(drive) > std::abs(brake)) {
        // Wheelspin: the torque the ground cannot take spins the wheel up.
        float sign = drive > 0 ? 1.0f : -1.0f;
        float base = sign > 0 ? std::max(omega_, rolling) : std::min(omega_, rolling);
        float excess = motorTorque - jAlong / dt * radius;
        float limit = kMaxWheelspin / radius;
        omega_ = std::clamp(base + excess / inertia * dt, rolling - limit, rolling + limit);
    } else {
        omega_ = 0;  // the brake holds the wheel: it skids locked
    }
    hit_.forwardSlip = omega_ * radius - along;
    hit_.sidewaysSlip = across;
    lastForwardSlip_ = hit_.forwardSlip;
    lastSidewaysSlip_ = across;
}

void WheelCollider::spinFree(float dt) {
    float inertia = std::max(0.5f * mass * radius * radius, 1e-3f);
    omega_ += motorTorque / inertia * dt;
    float brake = std::max(0.0f, brakeTorque) / inertia * dt;
    omega_ = omega_ > 0 ? std::max(0.0f, omega_ - brake) : std::min(0.0f, omega_ + brake);
    omega_ *= std::max(0.0f, 1.0f - kAirSpinDecay * dt);
    omega_ = std::clamp(omega_, -kMaxSpin, kMaxSpin);
}

void WheelCollider::postPhysicsStep(float dt) {
    spin_ = std::fmod(spin_ + omega_ * dt * kRad2Deg, 360.0f);
    Transform* m = model.get();
    if (!m) return;
    const Transform& t = transform();
    m->setPosition(wheelCenter());
    m->setRotation(t.rotation() * angleAxis(steerAngle, {0, 1, 0}) * angleAxis(spin_, {1, 0, 0}));
}

}  // namespace sl
