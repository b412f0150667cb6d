/*
 * Turns trigger contacts into a push on the player's body: onTriggerStay only raises pushNext, and
 * fixedUpdate clears it and applies one acceleration, however many car colliders reported. With
 * force 10, X = 1 and Z = 0, that is 10 along +X.
 */
#include "game/vehicle/RepousseLimite.h"

#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

SL_REGISTER_COMPONENT(RepousseLimite) {
    t.field("X", &RepousseLimite::X).field("Z", &RepousseLimite::Z).field("force", &RepousseLimite::force).field("pushNext", &RepousseLimite::pushNext);
}

void RepousseLimite::start() {
    if (sl::GameObject* p = scene().find("Player")) player_ = p->getComponent<sl::RigidBody>();
}

void RepousseLimite::onTriggerStay(sl::Collider& other) {
    if (other.gameObject().layer() == kCarLayer) pushNext = true;
}

void RepousseLimite::fixedUpdate() {
    if (!pushNext) return;
    // Cleared before the body is looked up, so a request made without a player is dropped.
    pushNext = false;
    // The car may be spawned after this volume started.
    if (!player_)
        if (sl::GameObject* p = scene().find("Player")) player_ = p->getComponent<sl::RigidBody>();
    if (sl::RigidBody* rb = player_.get())
        rb->addForce({force * float(X), 0, force * float(Z)}, sl::ForceMode::Acceleration);
}
