#pragma once
// The input source that drives the level's racing line by itself (`--bot`): it steers towards
// a point ahead on the line, holds each leg's speed with the throttle and the brake, burns the
// nitro on the line's nitro stretches, and, like a player, restarts from its checkpoint when
// the car is stuck. A fall is respawned by the race as it is for a player. It proves a level
// can be finished and measures the level's author time. Among the parked cars of free mode it
// first walks the character to the nearest car it may take and gets in, with the walking
// controls and the get-in key, as a player does.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class CarInfoSmash;
class PlayerMove;

class BotDriver : public sl::Behaviour {
public:
    float lookAhead = 12;        // metres ahead on the line the car steers at
    float fullLockAngle = 25;    // heading error (degrees) that asks full steering
    float brakeMargin = 15;      // km/h over a leg's speed before the bot brakes
    float stuckSpeed = 1;        // m/s under which the car counts as stuck...
    float stuckSeconds = 3;      // ... for this long, and the bot restarts its checkpoint
    float walkFullTurn = 45;     // on foot: heading error (degrees) that asks a full turn
    float getInRetry = 2;        // seconds before the get-in key is pressed again

    // ---- State
    int leg = 0;            // the point of the line the car heads for
    int retries = 0;        // restarts the bot asked for (the race's own respawns are RS)
    int walkingTo = -1;     // on foot: the parked car (its number) the bot walks to
    bool finished = false;  // the race was won
    float finishTime = 0;   // the race clock at the win, seconds
    std::string level;      // the level driven (the race's parent object)
    float authorTime = 0;   // the level's stored author time, for comparison

    /// Records the win and its time.
    void update() override;
    /// Drives this frame: steer, throttle or brake, and nitro, through `playerMove`.
    void UpdateMe(PlayerMove& playerMove);

private:
    /// On foot among the parked cars: walk to the nearest car that may be taken and get in.
    void WalkToCar(PlayerMove& playerMove);
    /// The parked car the bot takes: one that may be taken, nearest to the line's start.
    CarInfoSmash* ChooseCar();

    sl::Ref<CarInfoSmash> goal_;
    std::vector<sl::Vec3> route_;  // the walk's points still ahead, the door last

    float getInWait_ = 0;
    float stuckFor_ = 0;
    bool nitroHeld_ = false;
};
