/*
 * Registers the sprite component's settings by name and enters it in the sprites render list while
 * it is enabled; the drawing itself is left to whatever reads that list.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/content/Registry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/Sprite.h"

namespace sl {

SL_REGISTER_COMPONENT(SpriteRenderer) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingOrder", &SpriteRenderer::sortingOrder);
}

void SpriteRenderer::onEnable() { render_detail::join(*this, &RenderLists::sprites); }
void SpriteRenderer::onDisable() { render_detail::leave(*this, &RenderLists::sprites); }

}  // namespace sl
