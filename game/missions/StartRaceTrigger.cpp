/*
 * Starts the registered race when a collider on a player layer enters and the mission step is
 * mstepNone, so crossing again mid-race does nothing.
 */
#include "game/missions/StartRaceTrigger.h"

#include "engine/content/Registry.h"
#include "game/core/Config.h"
#include "game/missions/MissionSmash.h"
#include "game/missions/RaceLayers.h"

void StartRaceTrigger::onTriggerEnter(sl::Collider& other) {
    if (!RaceLayers::isPlayer(other) || Config::MissionStep != Config::mstepNone) return;
    if (MissionSmash* race = Config::MySmash.get()) race->StartRace();
}

SL_REGISTER_COMPONENT(StartRaceTrigger) {}
