/*
 * Turns the time since start into a share of the offset on a cosine curve each fixed step, and
 * moves the platform there.
 */
#include "game/missions/MovingPlatform.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

float MovingPlatform::Travel(float time, float period, float phase) {
    if (!(period > 0)) return 0;
    // Only the fraction of a turn counts: time 9 with period 6 and phase 0 gives 1.5, then 0.5, so
    // the share is 1, the far end.
    float turns = time / period + phase;
    turns -= std::floor(turns);
    return 0.5f - 0.5f * std::cos(turns * 2.0f * 3.14159265f);
}

void MovingPlatform::start() {
    home_ = transform().localPosition();
    time_ = 0;
}

void MovingPlatform::fixedUpdate() {
    time_ += time().deltaTime();
    const sl::Vec3 local = home_ + offset * Travel(time_, period, phase);
    sl::Transform* parent = transform().parent();
    // A kinematic body is moved in world space, a bare transform in its parent's.
    const sl::Vec3 world = parent ? parent->transformPoint(local) : local;
    if (sl::RigidBody* body = gameObject().getComponent<sl::RigidBody>(); body && body->isKinematic())
        body->movePosition(world);
    else
        transform().setLocalPosition(local);
}

SL_REGISTER_COMPONENT(MovingPlatform) {
    t.field("offset", &MovingPlatform::offset).field("period", &MovingPlatform::period).field("phase", &MovingPlatform::phase);
}
