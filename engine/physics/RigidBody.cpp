/*
 * Holds a body's settings and motion on the component and mirrors them into the simulated
 * PhysicsBody while body_ is set. Numeric setters drop non-finite input first, then store the
 * value and forward it, so the stored copy is ready whenever a body is missing. Motion getters
 * work the other way round: the live body answers if there is one, else the stored copy. Forces go
 * straight to the body and leave nothing behind, while the move methods only write the transform.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"

namespace sl {

SL_REGISTER_COMPONENT(RigidBody) {
    t.property("mass", &RigidBody::mass, &RigidBody::setMass)
        .property("drag", &RigidBody::drag, &RigidBody::setDrag)
        .property("angularDrag", &RigidBody::angularDrag, &RigidBody::setAngularDrag)
        .property("useGravity", &RigidBody::useGravity, &RigidBody::setUseGravity)
        .property("isKinematic", &RigidBody::isKinematic, &RigidBody::setKinematic)
        .property("collisionDetection", &RigidBody::collisionDetection,
                  &RigidBody::setCollisionDetection)
        .property("freezeRotation", &RigidBody::freezeRotation, &RigidBody::setFreezeRotation)
        .property("maxAngularVelocity", &RigidBody::maxAngularVelocity,
                  &RigidBody::setMaxAngularVelocity);
}

// world_ is set only while registered; leaving here keeps the world's list of raw RigidBody
// pointers from outliving this object.
RigidBody::~RigidBody() {
    if (world_) world_->removeBody(*this);
}

// With no PhysicsWorld in the engine nothing is registered, and the setters go on storing values
// only.
void RigidBody::onEnable() {
    if (auto* world = engine().system<PhysicsWorld>()) world->addBody(*this);
}

void RigidBody::onDisable() {
    if (world_) {
        // velocity() and angularVelocity() read the live body, so both copies must be taken before
        // removeBody ends the registration; otherwise the motion gained in simulation would be
        // lost.
        velocity_ = velocity();
        angularVelocity_ = angularVelocity();
        world_->removeBody(*this);
    }
}

// The warning flag is shared by all inputs of this body: after a NaN mass has been logged, an
// infinite force is still dropped but logs nothing.
bool RigidBody::refused(const char* what, const Vec3& v) {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return false;
    if (!warnedNonFinite_) {
        warnedNonFinite_ = true;
        Log::warning("RigidBody '" + transform().path() + "': refusing a non-finite " + what +
                     "; later non-finite inputs to this body are refused silently");
    }
    return true;
}

void RigidBody::setMass(float mass) {
    if (refused("mass", mass)) return;
    mass_ = validMass(mass);
    if (body_) body_->setMass(mass_);
}

void RigidBody::setDrag(float drag) {
    // The check comes before the clamp because std::max(0.0f, drag) would let infinity through and
    // quietly turn NaN into 0. Finite negatives are clamped, so -2 is stored as 0.
    if (refused("drag", drag)) return;
    drag_ = std::max(0.0f, drag);
    if (body_) body_->setDrag(drag_);
}

void RigidBody::setAngularDrag(float drag) {
    if (refused("angular drag", drag)) return;
    angularDrag_ = std::max(0.0f, drag);
    if (body_) body_->setAngularDrag(angularDrag_);
}

void RigidBody::setUseGravity(bool use) {
    useGravity_ = use;
    if (body_) body_->setUseGravity(use);
}

void RigidBody::setKinematic(bool kinematic) {
    // Setting the current value again returns early, so the body's motion type is not set anew.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (body_) body_->setMotion(kinematic ? MotionType::Kinematic : MotionType::Dynamic);
}

void RigidBody::setCollisionDetection(CollisionDetection mode) {
    collisionDetection_ = mode;
    if (body_) body_->setContinuous(mode == CollisionDetection::Continuous);
}

void RigidBody::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (body_) body_->setFreezeRotation(freeze);
}

void RigidBody::setMaxAngularVelocity(float w) {
    if (refused("maximum angular velocity", w)) return;
    maxAngularVelocity_ = std::max(0.0f, w);
    if (body_) body_->setMaxAngularVelocity(maxAngularVelocity_);
}

// The simulation changes the body, not velocity_, so the field may be out of date while a body
// exists.
Vec3 RigidBody::velocity() const {
    return body_ ? body_->velocity() : velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    if (refused("velocity", v)) return;
    velocity_ = v;
    if (body_) body_->setVelocity(v);
}

Vec3 RigidBody::angularVelocity() const {
    return body_ ? body_->angularVelocity() : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (refused("angular velocity", w)) return;
    angularVelocity_ = w;
    if (body_) body_->setAngularVelocity(w);
}

// Without a body the stored spin is left out, and every point gets the same linear velocity.
Vec3 RigidBody::pointVelocity(const Vec3& worldPoint) const {
    return body_ ? body_->pointVelocity(worldPoint) : velocity_;
}

Vec3 RigidBody::centerOfMass() const {
    return body_ ? body_->centerOfMass() : centerOfMass_;
}

void RigidBody::setCenterOfMass(Vec3 local) {
    if (refused("centre of mass", local)) return;
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    if (body_) body_->setCenterOfMass(local);
}

void RigidBody::resetCenterOfMass() {
    customCenterOfMass_ = false;
    if (body_) body_->resetCenterOfMass();
}

Vec3 RigidBody::worldCenterOfMass() const {
    if (body_) return body_->worldCenterOfMass();
    // The local offset is turned by the rotation and added to the position: with no rotation,
    // position (10, 2, 0) and offset (0, 1, 0) give (10, 3, 0).
    return transform().position() + transform().rotation() * centerOfMass_;
}

Vec3 RigidBody::inertiaTensor() const {
    // The fallback is the inertia of a solid cube with sides of 1: m * (1 + 1) / 12 = m / 6, so
    // mass 3 gives 0.5 on each axis.
    return body_ ? body_->inertia() : Vec3(mass_ / 6.0f);
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (refused("force", force)) return;
    // Without a body the force is dropped rather than queued, unlike a velocity, which is stored.
    if (body_) body_->addForce(force, mode);
}

void RigidBody::addRelativeForce(const Vec3& force, ForceMode mode) {
    if (refused("force", force)) return;
    // Only the rotation is applied, so the object's scale does not alter the strength of the
    // force.
    if (body_) body_->addForce(transform().rotation() * force, mode);
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (refused("force", force) || refused("force position", worldPoint)) return;
    if (body_) body_->addForceAtPosition(force, worldPoint, mode);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (refused("torque", torque)) return;
    if (body_) body_->addTorque(torque, mode);
}

void RigidBody::addRelativeTorque(const Vec3& torque, ForceMode mode) {
    if (refused("torque", torque)) return;
    if (body_) body_->addTorque(transform().rotation() * torque, mode);
}

void RigidBody::addExplosionForce(float force, const Vec3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    // The three scalars are packed into one vector so that a single check covers them; an infinite
    // radius is therefore refused too.
    if (refused("explosion", Vec3(force, radius, upwardsModifier)) || refused("explosion centre", position)) return;
    if (body_) body_->addExplosionForce(force, position, radius, upwardsModifier, mode);
}

void RigidBody::movePosition(const Vec3& position) {
    if (refused("position", position)) return;
    // The body is not touched here; the world picks the new transform up at its next sync, so this
    // also works while unregistered.
    transform().setPosition(position);
}

void RigidBody::moveRotation(const Quat& rotation) {
    // A quaternion has four parts and the check takes three, so w goes through the scalar
    // overload.
    if (refused("rotation", Vec3(rotation.x, rotation.y, rotation.z)) || refused("rotation", rotation.w)) return;
    transform().setRotation(rotation);
}

bool RigidBody::isSleeping() const {
    return body_ && body_->isSleeping();
}

void RigidBody::wakeUp() {
    if (body_) body_->wakeUp();
}

void RigidBody::sleep() {
    if (body_) body_->sleep();
}

}  // namespace sl
