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
#include "engine/scene/Scene.h"
#include "game/camera/CameraMove.h"
#include "game/character/Character.h"
#include "game/controls/PlayerMove.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/TestGetInCar.h"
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
        .field("walkFullTurn", &B::walkFullTurn)
        .field("getInRetry", &B::getInRetry)
        .state("leg", &B::leg)
        .state("walkingTo", &B::walkingTo)
        .state("retries", &B::retries)
        .state("finished", &B::finished)
        .state("finishTime", &B::finishTime)
        .state("level", &B::level)
        .state("authorTime", &B::authorTime);
}

// Every frame, as the controls are hidden once the race is won.
void BotDriver::update() {
    MissionSmash* race = Config::MySmash.get();
    if (!race) return;
    if (level.empty()) {
        const sl::Transform* up = race->transform().parent();
        level = up ? up->gameObject().name() : race->gameObject().name();
        if (const RacingLine* line = race->gameObject().getComponent<RacingLine>()) authorTime = line->authorTime;
    }
    if (Config::Step != Config::stepWinMission || finished) return;
    finished = true;
    finishTime = race->currentTime;
    char text[160];
    std::snprintf(text, sizeof text, "BotDriver: %s finished in %.2f s, %d retries, %d respawns", level.c_str(),
                  double(finishTime), retries, race->RS);
    sl::Log::info(text);
}

namespace {

/// Heading error in degrees from `forward` to the direction `d`, in the ground plane; > 0: right.
float headingError(const sl::Vec3& forward, const sl::Vec3& d) {
    return std::atan2(forward.z * d.x - forward.x * d.z, forward.x * d.x + forward.z * d.z) * 180.0f / 3.14159265f;
}

constexpr float kWalkFacingShare = 0.8f;  // the share of the pad's angle the body turns

float flatDistance(const sl::Vec3& a, const sl::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

CarInfoSmash* BotDriver::ChooseCar() {
    // The car that may be taken nearest to the start of the racing line: the shortest drive
    // out of the lot, the one a player would pick.
    MissionSmash* race = Config::MySmash.get();
    RacingLine* line = race ? race->gameObject().getComponent<RacingLine>() : nullptr;
    Character* character = Config::MyCharacter.get();
    sl::Vec3 from = line && !line->points.empty() ? line->points.front()
                    : character                 ? character->transform().position()
                                                : sl::Vec3(0);
    CarInfoSmash* goal = nullptr;
    float best = 0;
    for (CarInfoSmash* car : scene().findObjectsOfType<CarInfoSmash>(false)) {
        if (!car->isCarAvailable() || !car->Spawn) continue;
        float dist = flatDistance(car->transform().position(), from);
        if (!goal || dist < best - 0.01f) goal = car, best = dist;
    }
    return goal;
}

void BotDriver::WalkToCar(PlayerMove& playerMove) {
    TestGetInCar* pickUp = Config::TestGetInCar.get();
    Character* character = Config::MyCharacter.get();
    if (!pickUp || !character || pickUp->carInUse) return;
    getInWait_ = std::max(0.0f, getInWait_ - time().deltaTime());
    CarInfoSmash* goal = goal_.get();
    if (!goal) {
        goal = ChooseCar();
        if (!goal) return;
        goal_ = goal;
        walkingTo = goal->ID;
        // The walk: out in front of the row, along it to the chosen car, then in to its door,
        // so it never crosses a parked car.
        const sl::Transform& car = goal->transform();
        const sl::Vec3 ahead = car.forward() * 5.0f;
        const sl::Vec3 at = character->transform().position();
        const sl::Vec3 door = goal->Spawn->position();
        route_.clear();
        if (flatDistance(at, door) > 1.5f) {
            float along = glm::dot(car.position() - at, car.forward());
            route_.push_back(at + car.forward() * along + ahead);
            route_.push_back(door + ahead);
        }
        route_.push_back(door);
    }
    CarInfoSmash* inReach = pickUp->currentCar.get();
    if (inReach == goal && pickUp->Step == "Interract") {
        // At the door: stop and press the get-in key (again, should the first press not
        // have started the walk to the seat).
        playerMove.CHAR_Forward(0);
        playerMove.CHAR_Turn(0);
        if (getInWait_ <= 0) {
            playerMove.CharacterCarIn();
            getInWait_ = getInRetry;
        }
        return;
    }
    const sl::Vec3 at = character->transform().position();
    while (route_.size() > 1 && flatDistance(at, route_.front()) < 1.0f) route_.erase(route_.begin());
    if (route_.empty()) return;
    // The walking pad points the way relative to the camera, and the body turns most of
    // that angle: ask for the angle that brings the body round to the point.
    sl::Vec3 view = character->transform().forward();
    if (CameraMove* cam = Config::cameraMove.get()) view = cam->transform().forward();
    float pad = std::clamp(headingError(view, route_.front() - at) / kWalkFacingShare, -150.0f, 150.0f);
    float rad = pad * 3.14159265f / 180.0f;
    playerMove.CHAR_Turn(std::sin(rad));
    playerMove.CHAR_Forward(std::cos(rad));
}

void BotDriver::UpdateMe(PlayerMove& playerMove) {
    if (Config::PlayerControl == PlayerControlEnum::Character) {
        WalkToCar(playerMove);
        return;
    }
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
    float angle = headingError(tr.forward(), target - pos);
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
