/*
 * Turns the object by direction times speed in each physics step. direction is not normalised, so
 * its length counts too: (0, 2, 0) at speed 100 gives 200 degrees per second.
 */
#include "game/effects/RotationModel.h"

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(RotationModel) {
    t.field("direction", &RotationModel::direction)
        .field("speed", &RotationModel::speed)
        .field("initSpeed", &RotationModel::initSpeed)
        .handler("setSpeed", &RotationModel::setSpeed)
        .handler("setSpeedAbs", &RotationModel::setSpeedAbs);
}

void RotationModel::fixedUpdate() { transform().rotate(direction * (speed * time().deltaTime())); }
