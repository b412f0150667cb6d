#include "game/ui/ScreenFade.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"

void ScreenFade::start() {
    auto fade = sl::Tween::alpha(gameObject(), 0, duration).setFrom(1).setUseRealTime().setOnComplete(
        [this] { scene().destroy(gameObject()); });
    // Without a tween system (pure simulation runs) there is nothing to watch: go at once.
    if (!fade.isRunning()) scene().destroy(gameObject());
}

SL_REGISTER_COMPONENT(ScreenFade) { t.field("duration", &ScreenFade::duration); }
