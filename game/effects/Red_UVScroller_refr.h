#pragma once
// Scrolls the distortion and refraction layers of one material slot of its renderer (water,
// heat haze), without wrapping; switching the object on starts them again from 0.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class MeshRenderer;
}

class Red_UVScroller_refr : public sl::Behaviour {
public:
    static constexpr const char* kDistort = "_DistortTex";
    static constexpr const char* kRefraction = "_RefractionLayer";
    int targetMaterialSlot = 0;
    float speedX = 0;
    float speedY = 0.5f;
    sl::Vec2 offset{0, 0};

protected:
    void start() override;
    void onEnable() override;
    void update() override;

private:
    void apply();
    sl::Ref<sl::MeshRenderer> renderer_;
};
