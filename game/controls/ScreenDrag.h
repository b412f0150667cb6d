#pragma once
// One pointer dragged over the free part of the screen: the first touch, else the mouse. A drag
// that begins on a UI widget belongs to the widget and moves nothing. The garage's orbit camera
// and the free-mode shop views turn with it.
#include "engine/core/Math.h"

namespace sl {
class Input;
class UiSystem;
}  // namespace sl

class ScreenDrag {
public:
    /// This frame's pointer movement in pixels while a drag goes on; false when none does.
    bool update(sl::Input& input, sl::UiSystem* ui, sl::Vec2& delta);
    void reset() { dragging_ = false; }

private:
    bool dragging_ = false;
    sl::Vec2 last_{0, 0};
};
