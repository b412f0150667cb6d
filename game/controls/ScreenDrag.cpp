/*
 * Measures pointer movement between calls: update is polled once a frame, and last_ carries the
 * position over.
 */
#include "game/controls/ScreenDrag.h"

#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiSystem.h"

bool ScreenDrag::update(sl::Input& in, sl::UiSystem* ui, sl::Vec2& delta) {
    bool down = false, began = false;
    sl::Vec2 at{0, 0};
    int pointer = sl::kMousePointerId;
    if (in.touchCount() > 0) {
        const sl::Touch& touch = in.touch(0);
        pointer = touch.fingerId;
        at = touch.position;
        down = touch.phase != sl::TouchPhase::Ended && touch.phase != sl::TouchPhase::Canceled;
        began = touch.phase == sl::TouchPhase::Began;
    } else {
        at = in.mousePosition();
        down = in.getMouseButton(0);
        began = in.getMouseButtonDown(0);
    }
    // Taking last_ from the press makes the first delta zero, with no jump from an earlier drag.
    if (began) {
        dragging_ = !(ui && ui->isPointerOverWidget(pointer));
        last_ = at;
    }
    // The lift frame already returns false and leaves delta unwritten.
    if (!down) dragging_ = false;
    if (!dragging_) return false;
    delta = at - last_;
    last_ = at;
    return true;
}
