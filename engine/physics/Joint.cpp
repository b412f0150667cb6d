/*
 * Exposes the shared joint settings as registered fields and ties a joint's life to the
 * PhysicsWorld: enabling adds it when the engine has that system, and disabling or destroying
 * removes it while world_ is set.
 */
#include "engine/physics/Joint.h"

#include "engine/content/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/EngineContext.h"

namespace sl {

SL_REGISTER_COMPONENT(Joint) {
    t.field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .field("enableCollision", &Joint::enableCollision);
}

Joint::~Joint() {
    if (world_) world_->removeJoint(*this);
}

void Joint::onEnable() {
    if (auto* world = engine().system<PhysicsWorld>()) world->addJoint(*this);
}

void Joint::onDisable() {
    if (world_) world_->removeJoint(*this);
}

}  // namespace sl
