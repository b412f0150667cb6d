/*
 * Registers the fields of the scene look and keeps the component in the renderer's settings list
 * while it is enabled.
 */
#include "engine/render/RenderSettings.h"

#include "engine/content/Registry.h"
#include "engine/render/RenderRegistration.h"

namespace sl {

SL_REGISTER_COMPONENT(RenderSettings) {
    t.field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("ambientSky", &RenderSettings::ambientSky)
        .field("ambientGround", &RenderSettings::ambientGround)
        .field("skyTop", &RenderSettings::skyTop)
        .field("skyHorizon", &RenderSettings::skyHorizon)
        .field("skyGround", &RenderSettings::skyGround);
}

// join appends and Renderer::currentLook searches from the back, so the component enabled last
// decides the look.
void RenderSettings::onEnable() { render_detail::join(*this, &RenderLists::settings); }
void RenderSettings::onDisable() { render_detail::leave(*this, &RenderLists::settings); }

}  // namespace sl
