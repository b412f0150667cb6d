/*
 * Registers the light's named fields, joins the render lists' lights on enable and leaves them on
 * disable.
 */
#include "engine/render/Light.h"

#include "engine/content/Registry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Transform.h"

namespace sl {

SL_REGISTER_COMPONENT(Light) {
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength);
}

// Forward follows the light's travel, so negating it points back at the source; the length is
// whatever forward() has.
Vec3 Light::towardsLight() const { return -transform().forward(); }

void Light::onEnable() { render_detail::join(*this, &RenderLists::lights); }
void Light::onDisable() { render_detail::leave(*this, &RenderLists::lights); }

}  // namespace sl
