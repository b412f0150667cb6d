/*
 * Converts the event's screen position to a rectangle's local units.
 */
#include "engine/ui/PointerEventData.h"

#include "engine/ui/RectTransform.h"

namespace sl {

bool PointerEventData::localPosition(const RectTransform& rect, Vec2& local) const {
    return rect.screenToLocal(position, local);
}

}  // namespace sl
