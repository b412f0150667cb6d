#pragma once
// What a pointer event handler is told: which pointer (the mouse is -1, a finger its id), where
// it is in screen pixels (origin bottom-left), where it went down, and what it pressed.
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace sl {

class GameObject;
class RectTransform;

/// Pointer id of the left mouse button; fingers use their touch id (0, 1, ...).
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
    int pointerId = kMousePointerId;
    Vec2 position{0, 0};       // screen pixels, origin bottom-left
    Vec2 delta{0, 0};          // movement since the previous event of this pointer
    Vec2 pressPosition{0, 0};  // where it went down
    Ref<GameObject> hovered;       // topmost widget under the pointer (may be empty)
    Ref<GameObject> pointerPress;  // object that took the press (down or click handler)
    Ref<GameObject> pointerDrag;   // object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;  // false once a drag moved the press elsewhere
    int clickCount = 0;

    /// The position in `rect`'s local units (origin at its pivot); false if it cannot be mapped.
    bool localPosition(const RectTransform& rect, Vec2& local) const;
};

}  // namespace sl
