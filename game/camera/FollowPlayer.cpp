/*
 * Places its object just ahead of the player's car on each update, and ties particle emission to
 * being enabled. The car is looked up anew every time, so a replaced car is followed without
 * further setup.
 */
#include "game/camera/FollowPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Config.h"
#include "game/vehicle/CarPhysics.h"

namespace {

// The object's own particle system wins; a child's is used only when it has none.
sl::ParticleSystem* particlesOf(sl::GameObject& go) {
    if (auto* own = go.getComponent<sl::ParticleSystem>()) return own;
    return go.getComponentInChildren<sl::ParticleSystem>(true);
}

}  // namespace

void FollowPlayer::onEnable() {
    if (auto* particles = particlesOf(gameObject())) particles->setEmissionEnabled(true);
    if (auto* audio = gameObject().getComponent<sl::AudioSource>()) audio->play();
}

void FollowPlayer::onDisable() {
    if (auto* particles = particlesOf(gameObject())) particles->setEmissionEnabled(false);
}

void FollowPlayer::update() {
    CarPhysics* car = Config::MyPlayer.get();
    // Without a player car the effect stays where it last was.
    if (!car) return;
    const sl::Transform& t = car->transform();
    transform().setPosition(t.position() + t.forward() * kAhead);
}

SL_REGISTER_COMPONENT(FollowPlayer) {}
