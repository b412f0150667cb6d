#pragma once
// Animates the level buttons of a grid in when it opens: each grows from `localScale` to
// `ScaleItem` and fades from `Alpha` to `FadeItem`, one `timeDelay` after the one before.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class CanvasGroup;
}

class ItemLevels : public sl::Behaviour {
public:
    std::vector<sl::Ref<sl::CanvasGroup>> ItemLevel;  // the level buttons
    sl::Vec3 localScale{0.6f, 0.6f, 1};
    float ScaleItem = 1;
    float Alpha = 0;
    float FadeItem = 1;
    float TimeScale = 0.25f;
    float TimeFade = 0.25f;
    float timeDelay = 0.04f;

    void onEnable() override;
};
