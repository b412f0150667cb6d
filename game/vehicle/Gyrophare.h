#pragma once
// Emergency lights: two red, two white and two blue flares pulsing a quarter turn apart.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class LensFlare;
}

class Gyrophare : public sl::Behaviour {
public:
    static constexpr float kPhaseSpeed = 15;  // radians per second
    sl::Ref<sl::LensFlare> red, red2, white, white2, blue, blue2;
    float MaxBright = 6;
    bool isActive = true;
    float t = 0;

    /// Brightness of a flare at phase `t` with offset `phi`.
    static float Brightness(float maxBright, float t, float phi);
    void SetActive(bool yes);

protected:
    void update() override;
};
