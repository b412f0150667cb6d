/*
 * Reacts to the player's car entering the trigger by telling the running race, if any, and
 * removing the pick-up.
 */
#include "game/missions/BonusTime.h"

#include "engine/content/Registry.h"
#include "engine/scene/Scene.h"
#include "game/core/Config.h"
#include "game/missions/MissionSmash.h"
#include "game/missions/RaceLayers.h"

void BonusTime::onTriggerEnter(sl::Collider& other) {
    if (once || !RaceLayers::isPlayer(other)) return;
    once = true;
    // Without a race the pick-up still disappears.
    if (MissionSmash* race = Config::MySmash.get()) race->GetBonusTime();
    scene().destroy(gameObject());
}

SL_REGISTER_COMPONENT(BonusTime) { t.field("once", &BonusTime::once); }
