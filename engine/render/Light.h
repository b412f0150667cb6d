#pragma once
// The directional light (the sun): its transform's forward is the direction light travels.
#include "engine/scene/Component.h"
#include "engine/core/Math.h"

namespace sl {

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.75f;  // 0 no darkening, 1 full

    /// Unit vector pointing from the scene towards the light.
    Vec3 towardsLight() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
