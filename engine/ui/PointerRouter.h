#pragma once
// Turns mouse and touch input into pointer events on widgets: down to the nearest down (or
// click) handler under the pointer, up to the object that took the press, click when released
// over that same object, drag (after a threshold, unless the handler starts at once) to the
// nearest drag handler, enter and exit as the pointer moves over handlers, and the mouse wheel
// to scroll handlers. Objects under a non-interactable canvas group get nothing.
#include <map>

#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace sl {

class GameObject;
class Input;
class UiSystem;

class PointerRouter {
public:
    explicit PointerRouter(UiSystem& ui) : ui_(ui) {}

    /// One frame of input.
    void process(const Input& input);
    /// Forgets every press (scene load).
    void reset() { pointers_.clear(); }

    /// Drag distance in pixels before a drag starts.
    static constexpr float kDragThreshold = 10;

    /// Sends a whole tap (down, up, click) to `object`; true if a click handler took it.
    bool tap(GameObject& object);

private:
    struct Pointer {
        PointerEventData data;
        Ref<GameObject> enter;  // handler of the last enter event
        bool down = false;
    };

    void press(Pointer& p);
    void move(Pointer& p);
    void release(Pointer& p);
    void hover(Pointer& p, GameObject* over);

    UiSystem& ui_;
    std::map<int, Pointer> pointers_;
};

}  // namespace sl
