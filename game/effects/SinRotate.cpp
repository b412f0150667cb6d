/*
 * Swings the local yaw on a sine around the angle that start records, so start has to run before
 * the first update.
 */
#include "game/effects/SinRotate.h"

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/core/Config.h"
#include "game/core/CosSinFast.h"

SL_REGISTER_COMPONENT(SinRotate) {
    t.field("HzX", &SinRotate::HzX).field("DistX", &SinRotate::DistX).field("restY", &SinRotate::restY).field("t", &SinRotate::t);
}

void SinRotate::start() { restY = transform().localEulerAngles().y; }

float SinRotate::Advance(float dt) {
    // The phase wraps both ways: a negative HzX takes it below zero and the second loop lifts it
    // back.
    t += dt * HzX;
    while (t >= Config::TwoPi) t -= Config::TwoPi;
    while (t < 0) t += Config::TwoPi;
    return restY + DistX * CosSinFast::Sine(t);
}

void SinRotate::update() {
    sl::Vec3 e = transform().localEulerAngles();
    e.y = Advance(time().deltaTime());
    transform().setLocalEulerAngles(e);
}
