#include "game/ui/AnimUIPause.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

void AnimUIPause::onEnable() {
    // Time runs again under the open dialog, so its delayed calls and tweens go on; the pause
    // holds the game through the step code, the hidden controls and the paused audio.
    time().setTimeScale(1);
    for (auto* group : {&BG, &Pause})
        if (sl::CanvasGroup* g = group->get()) {
            g->setAlpha(Alpha);
            sl::Tween::alpha(g->gameObject(), FadeItem, TimeFade);
        }
    for (size_t i = 0; i < BtnSetting.size(); ++i) {
        sl::CanvasGroup* g = BtnSetting[i].get();
        if (!g) continue;
        const float delay = timeDelay * float(i);
        g->transform().setLocalScale(localScale);
        g->setAlpha(Alpha);
        sl::Tween::scale(g->gameObject(), sl::Vec3(ScaleItem, ScaleItem, 1), TimeScale)
            .setDelay(delay)
            .setEase(sl::EaseType::OutBack);
        sl::Tween::alpha(g->gameObject(), FadeItem, TimeFade).setDelay(delay);
    }
}

SL_REGISTER_COMPONENT(AnimUIPause) {
    using A = AnimUIPause;
    t.field("BtnSetting", &A::BtnSetting)
        .field("BG", &A::BG)
        .field("Pause", &A::Pause)
        .field("localScale", &A::localScale)
        .field("ScaleItem", &A::ScaleItem)
        .field("TimeScale", &A::TimeScale)
        .field("Alpha", &A::Alpha)
        .field("FadeItem", &A::FadeItem)
        .field("TimeFade", &A::TimeFade)
        .field("timeDelay", &A::timeDelay);
}
