/*
 * Schedules its own object's destruction on waking and exposes its two text references to content.
 */
#include "game/missions/FindBonus.h"

#include "engine/content/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

void FindBonus::awake() { scene().destroy(gameObject(), 8); }

SL_REGISTER_COMPONENT(FindBonus) {
    t.field("txtText", &FindBonus::txtText).field("txtText2", &FindBonus::txtText2);
}
