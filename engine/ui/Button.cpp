/*
 * Pointer clicks and direct calls share press(), which checks isInteractable() before invoking
 * onClick.
 */
#include "engine/ui/Button.h"

namespace sl {

SL_REGISTER_COMPONENT(Button) {
    t.base<Selectable>().field("onClick", &Button::onClick);
}

bool Button::press() {
    if (!isInteractable()) return false;
    onClick.invoke();
    return true;
}

void Button::onPointerClick(const PointerEventData&) { press(); }

}  // namespace sl
