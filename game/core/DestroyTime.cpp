/*
 * Schedules the removal in awake(), so the delay runs from creation, before start().
 */
#include "game/core/DestroyTime.h"

#include "engine/content/Registry.h"
#include "engine/scene/Scene.h"

void DestroyTime::awake() { scene().destroy(gameObject(), timeDestroy); }

SL_REGISTER_COMPONENT(DestroyTime) { t.field("timeDestroy", &DestroyTime::timeDestroy); }
