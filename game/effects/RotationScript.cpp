/*
 * Adds a small world-space turn each frame; while RotateFactor stays at its zero default, the
 * object stands still whatever the speed.
 */
#include "game/effects/RotationScript.h"

#include "engine/content/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(RotationScript) {
    t.field("speed", &RotationScript::speed).field("RotateFactor", &RotationScript::RotateFactor);
}

void RotationScript::update() {
    transform().rotate(RotateFactor * (speed * time().deltaTime()), sl::Space::World);
}
