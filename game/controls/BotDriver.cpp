#include "game/controls/BotDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/controls/PlayerMove.h"
#include "game/core/Config.h"
#include "game/missions/ManageMission.h"
#include "game/missions/MissionSmash.h"
#include "game/missions/RacingLine.h"
#include "game/vehicle/CarPhysics.h"

SL_REGISTER_COMPONENT(BotDriver) {
    using B = BotDriver;
    t.field("lookAhead", &B::lookAhead)
        .field("fullLockAngle", &B::fullLockAngle)
        .field("brakeMargin", &B::brakeMargin)
        .field("stuckSpeed", &B::stuckSpeed)
        .field("stuckSeconds", &B::stuckSeconds)
        .state("leg", &B::leg)
        .state("retries", &B::retries)
        .state("finished", &B::finished)
        .state("finishTime", &B::finishTime);
}

// Every frame, as the controls are hidden once the race is won.
void BotDriver::update() {
    MissionSmash* race = Config::MySmash.get();
    if (!race || Config::Step != Config::stepWinMission) return;
    if (!finished) {
        finished = true;
        finishTime = race->currentTime;
        const sl::Transform* up = race->transform().parent();
        std::string level = up ? up->gameObject().name() : race->gameObject().name();
        char line[160];
        std::snprintf(line, sizeof line, "BotDriver: %s finished in %.2f s, %d retries, %d respawns",
                      level.c_str(), double(finishTime), retries, race->RS);
        sl::Log::info(line);
    }
}

void BotDriver::UpdateMe(PlayerMove& playerMove) {
    MissionSmash* race = Config::MySmash.get();
    CarPhysics* car = Config::MyPlayer.get();
    if (!race || !car) return;
    if (Config::PlayerControl != PlayerControlEnum::Car) return;
    RacingLine* line = race->gameObject().getComponent<RacingLine>();
    if (!line || line->points.size() < 2) return;

    const sl::Transform& tr = car->transform();
    sl::Vec3 pos = tr.position();
    size_t at = line->LegOf(pos);
    leg = int(at);

    // Steer at a point ahead on the line, by the heading error in the ground plane.
    sl::Vec3 target = line->PointAhead(pos, at, lookAhead);
    sl::Vec3 f = tr.forward();
    sl::Vec3 d = target - pos;
    float side = f.z * d.x - f.x * d.z;  // > 0: the target is to the right
    float front = f.x * d.x + f.z * d.z;
    float angle = std::atan2(side, front) * 180.0f / 3.14159265f;
    playerMove.CAR_Turn(std::clamp(angle / fullLockAngle, -1.0f, 1.0f));

    float kmh = car->Speed * 3.6f;
    float goal = line->SpeedAt(at);
    playerMove.CAR_Forward(kmh < goal ? 1.0f : kmh > goal + brakeMargin ? -1.0f : 0.0f);

    bool nitro = line->NitroAt(at);
    if (nitro != nitroHeld_) {
        playerMove.Breaks(nitro);
        nitroHeld_ = nitro;
    }

    // Stuck against something while the race runs: restart from the checkpoint, as a player
    // would from the pause dialog.
    if (Config::Step == Config::stepInGame && std::fabs(car->Speed) < stuckSpeed)
        stuckFor_ += time().deltaTime();
    else
        stuckFor_ = 0;
    if (stuckFor_ >= stuckSeconds) {
        stuckFor_ = 0;
        if (ManageMission* missions = Config::myMissionManager.get()) {
            ++retries;
            missions->RetryMission(race->currentCP());
        }
    }
}
