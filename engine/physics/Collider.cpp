/*
 * Passes a collider's enabling, disabling and setting changes on to the PhysicsWorld. Nothing here
 * assigns world_; while it is null, setters just store their value.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"

namespace sl {

SL_REGISTER_COMPONENT(Collider) {
    t.property("isTrigger", &Collider::isTrigger, &Collider::setTrigger)
        .property("queryOnly", &Collider::queryOnly, &Collider::setQueryOnly)
        .property("friction", &Collider::friction, &Collider::setFriction)
        .property("bounciness", &Collider::bounciness, &Collider::setBounciness);
}

// Covers destruction while world_ is still set. The subclass part is already gone, so
// removeCollider must not call shapeDef(), which is pure virtual here.
Collider::~Collider() {
    if (world_) world_->removeCollider(*this);
}

void Collider::onEnable() {
    if (auto* world = engine().system<PhysicsWorld>()) world->addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::shapeChanged() {
    if (world_) world_->colliderChanged(*this);
}

void Collider::setTrigger(bool trigger) {
    // An unchanged flag returns early, sparing the world a colliderChanged call.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setQueryOnly(bool queryOnly) {
    if (queryOnly == queryOnly_) return;
    queryOnly_ = queryOnly;
    shapeChanged();
}

void Collider::setFriction(float friction) {
    // No upper limit: -0.5 becomes 0, 1.5 stays. With 0.0f as first argument, NaN also gives 0.
    friction_ = std::max(0.0f, friction);
    shapeChanged();
}

void Collider::setBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    shapeChanged();
}

void Collider::bounds(Vec3& min, Vec3& max) const {
    if (world_) {
        world_->colliderBounds(*this, min, max);
        return;
    }
    // A zero-size box that leaves out center().
    min = max = transform().position();
}

}  // namespace sl
