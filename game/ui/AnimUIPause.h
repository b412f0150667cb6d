#pragma once
// The pause panel's entrance: background fade, then the buttons pop in one after another.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class CanvasGroup;
}

class AnimUIPause : public sl::Behaviour {
public:
    std::vector<sl::Ref<sl::CanvasGroup>> BtnSetting;
    sl::Ref<sl::CanvasGroup> BG, Pause;
    sl::Vec3 localScale{0.6f, 0.6f, 1};
    float ScaleItem = 1;
    float TimeScale = 0.25f;
    float Alpha = 0;
    float FadeItem = 1;
    float TimeFade = 0.2f;
    float timeDelay = 0.05f;

    void onEnable() override;
};
