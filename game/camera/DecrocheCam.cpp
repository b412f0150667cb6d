/*
 * Registers the detach-shot component and its four settings by name, so that they can be set from
 * outside.
 */
#include "game/camera/DecrocheCam.h"

#include "engine/content/Registry.h"

SL_REGISTER_COMPONENT(DecrocheCam) {
    t.field("DecrocheTime", &DecrocheCam::DecrocheTime)
        .field("DecrocheSpeed", &DecrocheCam::DecrocheSpeed)
        .field("SlowMotion", &DecrocheCam::SlowMotion)
        .field("DecrochePos", &DecrocheCam::DecrochePos);
}
