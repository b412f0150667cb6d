/*
 * Registers the character reference and the look-at weight; there is no per-frame work.
 */
#include "game/character/IKController.h"

#include "engine/content/Registry.h"
#include "game/character/Character.h"

SL_REGISTER_COMPONENT(IKController) {
    t.field("character", &IKController::character).field("lookAtWeight", &IKController::lookAtWeight);
}
