#pragma once
// A lens flare: a glow and ghosts along the line through the screen centre, drawn by cameras
// with their flare layer on at graphics quality 1. `directional` flares sit at infinity
// against their object's forward (put one on the sun's light).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace sl {

class LensFlare : public Component {
public:
    float brightness = 1;
    Color color{1, 0.95f, 0.8f, 1};
    float fadeSpeed = 3;  // visibility change per second when it comes into or out of view
    bool directional = false;

    /// Current visibility 0..1 (faded).
    float visibility() const { return visibility_; }
    void setVisibility(float v) { visibility_ = v; }

    /// World position the flare shines from for a camera at `cameraPos` (far along −forward
    /// for directional flares).
    Vec3 sourcePosition(const Vec3& cameraPos, float farClip) const;

    void onEnable() override;
    void onDisable() override;

private:
    float visibility_ = 0;
};

}  // namespace sl
