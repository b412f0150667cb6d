/*
 * Moves the character's model from one of two sources, chosen by the character's followPhysics:
 * SetPositionRotation copies the physics body, or OnAnimatorMove adds the animation's root motion.
 */
#include "game/character/AnimatorMovement.h"

#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/character/Character.h"
#include "game/core/Config.h"

SL_REGISTER_COMPONENT(AnimatorMovement) {
    t.field("character", &AnimatorMovement::character)
        .field("physicsTransform", &AnimatorMovement::physicsTransform)
        .field("animator", &AnimatorMovement::animator);
}

void AnimatorMovement::awake() {
    if (!animator) animator = gameObject().getComponent<sl::Animator>();
    if (sl::Animator* a = animator.get())
        a->onRootMotion = [this](sl::Vec3 dp, sl::Quat dq) { OnAnimatorMove(dp, dq); };
}

void AnimatorMovement::onDestroy() {
    // The callback holds a raw pointer to this object, so it must not outlive it.
    if (sl::Animator* a = animator.get()) a->onRootMotion = nullptr;
}

void AnimatorMovement::SetPositionRotation() {
    Character* c = character.get();
    sl::Transform* body = physicsTransform.get();
    if (!c || !body) return;
    const sl::Vec3 facing = c->horizontalForward;
    // A near-zero vector has no direction to face, so the body keeps its last one.
    if (c->isMove && glm::length(facing) > 1e-6f && Config::Step == Config::stepInGame)
        body->setForward(facing);
    if (c->followPhysics) transform().setPositionAndRotation(body->position(), body->rotation());
}

void AnimatorMovement::OnAnimatorMove(const sl::Vec3& deltaPosition, const sl::Quat& deltaRotation) {
    Character* c = character.get();
    // Without a character the root motion is still applied.
    if (c && c->followPhysics) return;
    transform().setPosition(transform().position() + deltaPosition);
    // Multiplying on the right turns the model about its own axes, while the position change is
    // added in world space.
    transform().setRotation(transform().rotation() * deltaRotation);
}
