/*
 * Disables one renderer in awake(): the mesh renderer if there is one, otherwise the sprite
 * renderer.
 */
#include "game/core/HideAwake.h"

#include "engine/content/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

// An object with neither is left untouched.
void HideAwake::awake() {
    if (auto* mesh = gameObject().getComponent<sl::MeshRenderer>())
        mesh->setEnabled(false);
    else if (auto* sprite = gameObject().getComponent<sl::SpriteRenderer>())
        sprite->setEnabled(false);
}

SL_REGISTER_COMPONENT(HideAwake) {}
