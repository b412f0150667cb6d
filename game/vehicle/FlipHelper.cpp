#include "game/vehicle/FlipHelper.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/core/Config.h"

SL_REGISTER_COMPONENT(FlipHelper) {
    t.field("MaxFlippedTime", &FlipHelper::MaxFlippedTime).field("lastUpTime", &FlipHelper::lastUpTime);
}

void FlipHelper::start() { lastUpTime = float(time().time()); }

void FlipHelper::update() {
    if (Config::Step != Config::stepInGame) return;
    const float now = float(time().time());
    sl::Transform& t = transform();
    if (t.up().y > 0) {
        lastUpTime = now;
        return;
    }
    if (now - lastUpTime <= MaxFlippedTime) return;
    // Heading from the forward axis on the ground plane; a car standing on its nose has none,
    // and takes its up axis instead.
    sl::Vec3 f = t.forward();
    if (f.x * f.x + f.z * f.z < 1e-4f) f = -t.up();
    const float heading = std::atan2(f.x, f.z) * sl::kRad2Deg;
    t.setPositionAndRotation(t.position() + sl::Vec3(0, kLift, 0), sl::quatFromEuler({0, heading, 0}));
    lastUpTime = now;
}
