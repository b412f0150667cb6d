#pragma once
// Binds pointer events of a widget to handlers in content, for behaviours that react to a
// press, a drag or a release rather than a click (a colour wheel, a hold-to-confirm button).
// Only the events that have calls are taken; the others pass on to the parents.
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace sl {

class EventTrigger : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public PointerEnterExitHandler,
                     public DragHandler {
public:
    UiEvent pointerDown, pointerUp, pointerClick, pointerEnter, pointerExit;
    UiEvent beginDrag, drag, endDrag;

    void onPointerDown(const PointerEventData&) override { pointerDown.invoke(); }
    void onPointerUp(const PointerEventData&) override { pointerUp.invoke(); }
    void onPointerClick(const PointerEventData&) override { pointerClick.invoke(); }
    void onPointerEnter(const PointerEventData&) override { pointerEnter.invoke(); }
    void onPointerExit(const PointerEventData&) override { pointerExit.invoke(); }
    bool useDragThreshold() const override { return false; }
    void onBeginDrag(const PointerEventData&) override { beginDrag.invoke(); }
    void onDrag(const PointerEventData&) override { drag.invoke(); }
    void onEndDrag(const PointerEventData&) override { endDrag.invoke(); }

    bool wantsPointerDown() const override { return bound(pointerDown) || bound(pointerUp); }
    bool wantsPointerUp() const override { return bound(pointerUp); }
    bool wantsPointerClick() const override { return bound(pointerClick); }
    bool wantsPointerEnterExit() const override { return bound(pointerEnter) || bound(pointerExit); }
    bool wantsDrag() const override { return bound(beginDrag) || bound(drag) || bound(endDrag); }

private:
    static bool bound(const UiEvent& e) { return !e.calls.empty() || e.listenerCount() > 0; }
};

}  // namespace sl
