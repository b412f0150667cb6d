/*
 * Hands the object to the scene's keep list in awake().
 */
#include "game/core/DontDestroy.h"

#include "engine/content/Registry.h"
#include "engine/scene/Scene.h"

void DontDestroy::awake() { scene().keepAcrossLoads(gameObject()); }

SL_REGISTER_COMPONENT(DontDestroy) {}
