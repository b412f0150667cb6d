#pragma once
// A push button: a click (press and release over it) runs onClick when it is interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace sl {

class Button : public Selectable, public PointerClickHandler {
public:
    UiEvent onClick;

    /// Runs onClick as a click would (nothing when not interactable); true if it ran.
    bool press();
    void onPointerClick(const PointerEventData& event) override;
};

}  // namespace sl
