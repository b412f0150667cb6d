/*
 * Fails the player's car when a tagged car collider enters the trigger, provided the game step
 * allows it and the tunnel does not exempt it.
 */
#include "game/vehicle/WaterTop.h"

#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/core/Config.h"
#include "game/vehicle/CarPhysics.h"
#include "game/vehicle/WaterExcept.h"

namespace {
constexpr int kCarLayer = 8;
}

void WaterTop::awake() {
    if (!myTunnel) myTunnel = gameObject().getComponentInChildren<WaterExcept>(true);
}

void WaterTop::onTriggerEnter(sl::Collider& other) {
    if (Config::Step != Config::stepInGame && Config::Step != Config::stepInGameButNotReady) return;
    // The flag is read only at the moment of entry, so a later change to it does not bring this
    // check back.
    if (const WaterExcept* tunnel = myTunnel.get(); tunnel && tunnel->exceptWater) return;
    const sl::GameObject& go = other.gameObject();
    if (go.layer() != kCarLayer || !go.compareTag("TopWater")) return;
    // The car that fails is Config::MyPlayer, not one looked up from the collider.
    if (CarPhysics* car = Config::MyPlayer.get()) car->FailedWater();
}

SL_REGISTER_COMPONENT(WaterTop) { t.field("myTunnel", &WaterTop::myTunnel); }
