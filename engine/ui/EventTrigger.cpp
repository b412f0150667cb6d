/*
 * Registers the eight events as named fields, so calls listed in content reach the members that
 * also decide which pointer events the widget takes.
 */
#include "engine/ui/EventTrigger.h"

namespace sl {

SL_REGISTER_COMPONENT(EventTrigger) {
    t.field("pointerDown", &EventTrigger::pointerDown)
        .field("pointerUp", &EventTrigger::pointerUp)
        .field("pointerClick", &EventTrigger::pointerClick)
        .field("pointerEnter", &EventTrigger::pointerEnter)
        .field("pointerExit", &EventTrigger::pointerExit)
        .field("beginDrag", &EventTrigger::beginDrag)
        .field("drag", &EventTrigger::drag)
        .field("endDrag", &EventTrigger::endDrag);
}

}  // namespace sl
