/*
 * Schedules the removal in start(); the scene itself carries out the delayed destruction.
 */
#include "game/core/DestroyObject.h"

#include "engine/content/Registry.h"
#include "engine/scene/Scene.h"

void DestroyObject::start() { scene().destroy(gameObject(), destroyTime); }

SL_REGISTER_COMPONENT(DestroyObject) { t.field("destroyTime", &DestroyObject::destroyTime); }
