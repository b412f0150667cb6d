#pragma once
// A canvas button whose action runs only when it is released after being held for
// requiredHoldTime; a fill image shows the hold, red until the time is reached, then green.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace sl {
class GameObject;
class UiImage;
}  // namespace sl

class LongClickButton : public sl::Behaviour,
                        public sl::PointerDownHandler,
                        public sl::PointerUpHandler {
public:
    bool pointerDown = false;
    float pointerDownTimer = 0;   // seconds held
    float requiredHoldTime = 1;   // set per scene
    sl::UiEvent onLongClick;      // the action, bound in content
    sl::Ref<sl::GameObject> fillGo;   // the fill indicator, shown while held
    sl::Ref<sl::UiImage> fillImage;
    sl::Color green{28.0f / 255, 200.0f / 255, 43.0f / 255, 1};
    sl::Color red{200.0f / 255, 28.0f / 255, 28.0f / 255, 1};

    void awake() override;
    void update() override;
    void onDisable() override;
    void onPointerDown(const sl::PointerEventData& event) override;
    void onPointerUp(const sl::PointerEventData& event) override;

private:
    void Reset();
};
