/*
 * Restarts the opening animation whenever the component is enabled: each button is put back to its
 * starting scale and alpha, then two tweens wait out that button's delay.
 */
#include "game/ui/ItemLevels.h"

#include "engine/content/Registry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

// An empty slot is skipped but still takes its turn in the stagger.
void ItemLevels::onEnable() {
    for (size_t i = 0; i < ItemLevel.size(); ++i) {
        sl::CanvasGroup* item = ItemLevel[i].get();
        if (!item) continue;
        sl::GameObject& go = item->gameObject();
        // With the default 0.04, button 3 starts after 0.12 seconds.
        float delay = timeDelay * float(i);
        // Tweens left from an earlier opening would compete with the new ones.
        sl::Tween::cancel(go);
        go.transform().setLocalScale(localScale);
        sl::Tween::scale(go, sl::Vec3(ScaleItem, ScaleItem, 1), TimeScale).setDelay(delay)
            .setEase(sl::EaseType::OutBack);
        item->alpha = Alpha;
        sl::Tween::alpha(go, FadeItem, TimeFade).setDelay(delay);
    }
}

SL_REGISTER_COMPONENT(ItemLevels) {
    t.field("ItemLevel", &ItemLevels::ItemLevel)
        .field("localScale", &ItemLevels::localScale)
        .field("ScaleItem", &ItemLevels::ScaleItem)
        .field("Alpha", &ItemLevels::Alpha)
        .field("FadeItem", &ItemLevels::FadeItem)
        .field("TimeScale", &ItemLevels::TimeScale)
        .field("TimeFade", &ItemLevels::TimeFade)
        .field("timeDelay", &ItemLevels::timeDelay);
}
