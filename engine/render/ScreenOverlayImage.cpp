/*
 * Exposes the overlay component's settings by name and hands it to the overlay image list on
 * enable and back out on disable.
 */
#include "engine/render/ScreenOverlayImage.h"

#include "engine/content/Registry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/Texture.h"

namespace sl {

SL_REGISTER_COMPONENT(ScreenOverlayImage) {
    // "rect" names the stored pixelRect, since rect() only computes a copy.
    t.field("texture", &ScreenOverlayImage::texture)
        .field("color", &ScreenOverlayImage::color)
        .field("rect", &ScreenOverlayImage::pixelRect)
        .field("depth", &ScreenOverlayImage::depth);
}

void ScreenOverlayImage::onEnable() { render_detail::join(*this, &RenderLists::overlayImages); }
void ScreenOverlayImage::onDisable() { render_detail::leave(*this, &RenderLists::overlayImages); }

}  // namespace sl
