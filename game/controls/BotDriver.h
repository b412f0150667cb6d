#pragma once
// The input source that drives the level's racing line by itself (`--bot`): it steers towards
// a point ahead on the line, holds each leg's speed with the throttle and the brake, burns the
// nitro on the line's nitro stretches, and, like a player, restarts from its checkpoint when
// the car is stuck. A fall is respawned by the race as it is for a player. It proves a level
// can be finished and measures the level's author time.
#include "engine/scene/Behaviour.h"

class PlayerMove;

class BotDriver : public sl::Behaviour {
public:
    float lookAhead = 12;        // metres ahead on the line the car steers at
    float fullLockAngle = 25;    // heading error (degrees) that asks full steering
    float brakeMargin = 15;      // km/h over a leg's speed before the bot brakes
    float stuckSpeed = 1;        // m/s under which the car counts as stuck...
    float stuckSeconds = 3;      // ... for this long, and the bot restarts its checkpoint

    // ---- State
    int leg = 0;            // the point of the line the car heads for
    int retries = 0;        // restarts the bot asked for (the race's own respawns are RS)
    bool finished = false;  // the race was won
    float finishTime = 0;   // the race clock at the win, seconds

    /// Records the win and its time.
    void update() override;
    /// Drives this frame: steer, throttle or brake, and nitro, through `playerMove`.
    void UpdateMe(PlayerMove& playerMove);

private:
    float stuckFor_ = 0;
    bool nitroHeld_ = false;
};
