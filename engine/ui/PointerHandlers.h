#pragma once
// Interfaces a component implements to receive pointer events from the UI system. Events go to
// the nearest object, from the widget under the pointer up through its parents, that has a
// live component with the interface; every such component on that object gets the call.
// A behaviour takes part by deriving from one of these beside Behaviour.
#include "engine/ui/PointerEventData.h"

namespace sl {

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEventData& event) = 0;
    /// False lets the event pass on to a parent (a component implementing several handlers).
    virtual bool wantsPointerDown() const { return true; }
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    /// Sent to the object that took the press, wherever the pointer is released.
    virtual void onPointerUp(const PointerEventData& event) = 0;
    virtual bool wantsPointerUp() const { return true; }
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    /// Released over the same object that was pressed, without a drag taking it away.
    virtual void onPointerClick(const PointerEventData& event) = 0;
    virtual bool wantsPointerClick() const { return true; }
};

class PointerEnterExitHandler {
public:
    virtual ~PointerEnterExitHandler() = default;
    virtual void onPointerEnter(const PointerEventData& event) = 0;
    virtual void onPointerExit(const PointerEventData& event) = 0;
    virtual bool wantsPointerEnterExit() const { return true; }
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    /// False: the drag starts on the first movement instead of after the drag threshold.
    virtual bool useDragThreshold() const { return true; }
    virtual void onBeginDrag(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData& event) = 0;
    virtual void onEndDrag(const PointerEventData&) {}
    virtual bool wantsDrag() const { return true; }
};

class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    /// Mouse wheel over the object; `delta.y` > 0 away from the user.
    virtual void onScroll(const PointerEventData& event, Vec2 delta) = 0;
    virtual bool wantsScroll() const { return true; }
};

}  // namespace sl
