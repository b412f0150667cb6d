#pragma once
// An on/off switch: a click flips isOn and runs onValueChanged with the new state (1 or 0);
// its mark graphic shows while it is on.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace sl {

class Toggle : public Selectable, public PointerClickHandler {
public:
    bool isOn = true;
    Ref<Graphic> mark;  // shown while on
    UiEvent onValueChanged;

    bool getIsOn() const { return isOn; }
    /// Sets the state; runs onValueChanged when it changes.
    void setIsOn(bool on);
    /// Sets the state without running onValueChanged (a screen showing a stored setting).
    void setIsOnWithoutNotify(bool on) { isOn = on; }

    void onPointerClick(const PointerEventData& event) override;
    void updateVisuals(float dt) override;
};

}  // namespace sl
