/*
 * Holds the look as plain values in SceneLook, and as a component whose look() copies its fields
 * into one for the renderer.
 */
#pragma once
// Per-scene look: fog, ambient light and sky colours. One per scene; with none, defaults apply.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sl {

struct SceneLook {
    bool fog = true;
    Color fogColor{0.74f, 0.84f, 0.93f, 1};
    // At the default density, a distance of 100 leaves exp(-0.3), about 74%.
    float fogDensity = 0.003f;  // exponential: visibility exp(-density × distance)
    Color ambientSky{0.44f, 0.50f, 0.60f, 1};
    Color ambientGround{0.27f, 0.25f, 0.23f, 1};
    Color skyTop{0.29f, 0.52f, 0.86f, 1};
    Color skyHorizon{0.74f, 0.84f, 0.93f, 1};
    Color skyGround{0.42f, 0.45f, 0.42f, 1};
};

class RenderSettings : public Component {
public:
    bool fog = true;
    // Taking the defaults from SceneLook keeps an untouched component equal to having none.
    Color fogColor = SceneLook{}.fogColor;
    float fogDensity = SceneLook{}.fogDensity;
    Color ambientSky = SceneLook{}.ambientSky;
    Color ambientGround = SceneLook{}.ambientGround;
    Color skyTop = SceneLook{}.skyTop;
    Color skyHorizon = SceneLook{}.skyHorizon;
    Color skyGround = SceneLook{}.skyGround;

    SceneLook look() const {
        // Filled by position: the order must match SceneLook's members, and swapped colours would
        // still compile.
        return {fog, fogColor, fogDensity, ambientSky, ambientGround, skyTop, skyHorizon, skyGround};
    }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
