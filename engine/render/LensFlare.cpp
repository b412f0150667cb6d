/*
 * Registers the flare's named fields, keeps enabled flares in the render lists' flares and works
 * out the world point a flare shines from.
 */
#include "engine/render/LensFlare.h"

#include "engine/content/Registry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Transform.h"

namespace sl {

SL_REGISTER_COMPONENT(LensFlare) {
    t.field("brightness", &LensFlare::brightness)
        .field("color", &LensFlare::color)
        .field("fadeSpeed", &LensFlare::fadeSpeed)
        .field("directional", &LensFlare::directional);
}

Vec3 LensFlare::sourcePosition(const Vec3& cameraPos, float farClip) const {
    // With farClip 1000 and a unit forward, the point lies 900 units from the camera, nearer than
    // the far distance.
    if (directional) return cameraPos - transform().forward() * (farClip * 0.9f);
    return transform().position();
}

void LensFlare::onEnable() { render_detail::join(*this, &RenderLists::flares); }
void LensFlare::onDisable() { render_detail::leave(*this, &RenderLists::flares); }

}  // namespace sl
