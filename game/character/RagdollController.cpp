#include "game/character/RagdollController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/camera/CameraMove.h"
#include "game/character/AnimatorMovement.h"
#include "game/character/BloodController.h"
#include "game/character/Character.h"
#include "game/character/CharacterSteer.h"
#include "game/character/IKController.h"
#include "game/core/Config.h"
#include "game/core/Utils.h"
#include "game/vehicle/CarPhysics.h"

SL_REGISTER_COMPONENT(RagdollController) {
    t.field("isAlive", &RagdollController::isAlive)
        .field("Hips", &RagdollController::Hips)
        .field("character", &RagdollController::character)
        .state("isAlive", &RagdollController::isAlive);
}

namespace {

constexpr int kLayerCharacter = 12;
constexpr int kLayerCars = 8;


void removeNow(sl::Component* c) {
    if (!c) return;
    c->setEnabled(false);  // out of the animation pass and the physics at once
    c->scene().destroy(*c);
}

}  // namespace

sl::Vec3 RagdollController::LaunchVelocity(bool driving, const sl::Vec3& bodyVelocity,
                                           const sl::Vec3& carVelocity, int side) {
    if (!driving) return bodyVelocity;
    return carVelocity * 0.75f + sl::Vec3(0, 5, 0) + sl::Vec3(-1, 0, 0) * (1.4f * float(side));
}

void RagdollController::awake() {
    allR.clear();
    allC.clear();
    for (sl::RigidBody* rb : gameObject().getComponentsInChildren<sl::RigidBody>(true)) allR.emplace_back(rb);
    for (sl::Collider* c : gameObject().getComponentsInChildren<sl::Collider>(true)) allC.emplace_back(c);
    if (!Hips)
        if (sl::Transform* hips = transform().find("Hips")) Hips = hips;
    // A new character's limbs collide again (the last ragdoll of the run switched that off).
    if (auto* physics = engine().system<sl::PhysicsWorld>())
        physics->setIgnoreLayerCollision(kLayerCharacter, kLayerCharacter, false);
    DisableRagdoll();
}

void RagdollController::DisableRagdoll() {
    for (auto& r : allR)
        if (sl::RigidBody* rb = r.get()) rb->setKinematic(true);
    for (auto& c : allC)
        if (sl::Collider* col = c.get()) col->setTrigger(true);
}

void RagdollController::EnableRagdoll() {
    if (!isAlive) return;
    isAlive = false;
    if (auto* physics = engine().system<sl::PhysicsWorld>()) {
        physics->setIgnoreLayerCollision(kLayerCharacter, kLayerCars, true);
        // The joints hold the limbs together; limbs knocking into each other (and the sweeps
        // of fast bones meeting their neighbours) would only eat the throw.
        physics->setIgnoreLayerCollision(kLayerCharacter, kLayerCharacter, true);
    }

    Character* c = character.get();
    if (c)
        if (sl::Transform* root = c->originalParent.get()) root->setParent(nullptr, true);

    // The launch is read before the body goes.
    const bool driving = Config::PlayerControl == PlayerControlEnum::Car;
    sl::Vec3 bodyVelocity(0), carVelocity(0);
    if (c)
        if (sl::RigidBody* rb = c->body.get()) bodyVelocity = rb->velocity();
    if (CarPhysics* driven = Config::MyPlayer.get())
        if (sl::RigidBody* rb = driven->body()) carVelocity = rb->velocity();
    const sl::Vec3 v = LaunchVelocity(driving, bodyVelocity, carVelocity, driving ? Utils::nbRandomSens() : 1);

    // Removed at the end of the frame (the kill may come from inside the character's own
    // call), switched off now so nothing of them acts on the bones meanwhile.
    removeNow(gameObject().getComponent<sl::Animator>());
    removeNow(gameObject().getComponent<AnimatorMovement>());
    if (c) {
        removeNow(c->bodyCollider());
        removeNow(c->myCharSteer.get());
        removeNow(c->body.get());
        removeNow(c->ik.get());
        removeNow(c);
    }

    // A seated driver's legs reach below the car's floor, under the road: thrown out, the
    // body starts clear of the ground the car stands on.
    CarPhysics* car = Config::MyPlayer.get();
    if (driving && car) {
        float lowest = 1e9f;
        for (auto& col : allC) {
            sl::Vec3 lo, hi;
            if (sl::Collider* collider = col.get()) {
                collider->bounds(lo, hi);
                lowest = std::min(lowest, lo.y);
            }
        }
        const float lift = car->transform().position().y + 0.05f - lowest;
        if (lowest < 1e9f && lift > 0) transform().setPosition(transform().position() + sl::Vec3(0, lift, 0));
    }

    for (auto& r : allR) {
        if (sl::RigidBody* rb = r.get()) {
            rb->setKinematic(false);
            rb->setVelocity(v);
            rb->setCollisionDetection(sl::CollisionDetection::Continuous);
        }
    }
    for (auto& col : allC)
        if (sl::Collider* collider = col.get()) collider->setTrigger(false);

    if (BloodController* blood = Config::MyBlood.get()) {
        if (c) blood->isMale = c->isMale;  // the scene's cry in this character's voice
        blood->GoDeath();
    }
    if (CameraMove* cam = Config::cameraMove.get()) cam->ChangeControlFocus(PlayerControlEnum::Ragdoll, false);
}
