/*
 * Flips a stored state on a click and reports it through setIsOn; updateVisuals reads that state
 * separately to show or hide the mark, so silent changes show too.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace sl {

SL_REGISTER_COMPONENT(Toggle) {
    t.base<Selectable>()
        .field("isOn", &Toggle::isOn)
        .field("mark", &Toggle::mark)
        .field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn) return;
    // Stored before the event runs, so handlers read the new state.
    isOn = on;
    onValueChanged.invoke(on ? 1 : 0);
}

void Toggle::onPointerClick(const PointerEventData&) {
    if (isInteractable()) setIsOn(!isOn);
}

void Toggle::updateVisuals(float dt) {
    Selectable::updateVisuals(dt);
    if (Graphic* m = mark.get()) m->setFadeAlpha(isOn ? 1.0f : 0.0f);
}

}  // namespace sl
