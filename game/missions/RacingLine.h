#pragma once
// The line a level is meant to be driven on: waypoints in world space from the start to the
// finish, the speed to hold at each one, and the stretches to burn nitro on. It sits on the
// level's "Race" object beside MissionSmash; the bot driver follows it, and its best time is
// the level's author time.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class RacingLine : public sl::Behaviour {
public:
    std::vector<sl::Vec3> points;  // world positions, in driving order
    std::vector<float> speeds;     // km/h to hold at each point; missing entries: full throttle
    std::vector<int> nitroFrom;    // nitro stretch k runs from point nitroFrom[k] ...
    std::vector<int> nitroTo;      // ... to point nitroTo[k], inclusive
    float authorTime = 0;          // the bot's best race time, seconds; 0 when not yet driven

    /// The speed to hold on the way to point `i`, km/h.
    float SpeedAt(size_t i) const;
    /// Whether the leg that ends at point `i` is a nitro stretch.
    bool NitroAt(size_t i) const;
    /// The leg the position is on: the index of the point it heads for (1..n-1), or 0 when the
    /// line has fewer than two points.
    size_t LegOf(const sl::Vec3& position) const;
    /// The point `ahead` metres further along the line than the position's projection on `leg`.
    sl::Vec3 PointAhead(const sl::Vec3& position, size_t leg, float ahead) const;
};
