/*
 * Reduces mouse and touches to one list of samples per frame and drives a small state machine for
 * each pointer id. For every sample, process() picks the widget below, updates hover, then runs
 * press, move and release in that order. Handler lookup climbs from the picked widget to its
 * parents, and send() delivers to the handlers of the object found. The event data kept in
 * pointers_ links the frames: press() records who took the press and the drag, and move() and
 * release() rely on it.
 */
#include "engine/ui/PointerRouter.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace sl {

namespace {

// Live components of `object` with interface I that want the event.
template <class I>
std::vector<Ref<Component>> handlersOn(GameObject& object, bool (I::*wants)() const) {
    // References rather than raw pointers, because a handler called earlier may destroy a later
    // one.
    std::vector<Ref<Component>> out;
    for (auto& c : object.components()) {
        if (!c->isActiveAndEnabled() || c->isDestroyPending()) continue;
        // The interfaces are not derived from Component, so only a dynamic cast can reach them
        // from one.
        if (auto* h = dynamic_cast<I*>(c.get()); h && (h->*wants)()) out.push_back(c.get());
    }
    return out;
}

// The nearest object from `start` up with a handler for I; null when there is none or when
// it sits under a non-interactable canvas group.
template <class I>
GameObject* findHandler(GameObject* start, bool (I::*wants)() const) {
    for (GameObject* o = start; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        if (handlersOn<I>(*o, wants).empty()) continue;
        // A blocked handler ends the search: the event isn't offered to handlers further up.
        return CanvasGroup::interactableOf(*o) ? o : nullptr;
    }
    return nullptr;
}

// Calls `fn` on each handler of I on `target` (re-checked after each call: handlers may
// disable or destroy things).
template <class I, class Fn>
void send(GameObject* target, bool (I::*wants)() const, Fn&& fn) {
    if (!target) return;
    Ref<GameObject> keep = target;
    // The list is fixed before the first call, so a component added by a handler doesn't get this
    // event.
    for (Ref<Component>& ref : handlersOn<I>(*target, wants)) {
        if (!keep) return;
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        fn(*dynamic_cast<I*>(c));
    }
}

}  // namespace

void PointerRouter::process(const Input& input) {
    struct Sample {
        int id;
        Vec2 position;
        bool pressed, released, held;
    };
    std::vector<Sample> samples;
    // With the mouse acting as finger 0 the touch carries it; do not route it twice.
    if (!input.emulateTouchWithMouse()) {
        samples.push_back({kMousePointerId, input.mousePosition(), input.getMouseButtonDown(0),
                           input.getMouseButtonUp(0), input.getMouseButton(0)});
    }
    for (const Touch& t : input.touches()) {
        bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A finger that has just landed counts as both pressed and held.
        samples.push_back({t.fingerId, t.position, t.phase == TouchPhase::Began, ended, !ended});
    }
    // Fingers lifted without an end we saw (focus loss): release them.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        bool seen = false;
        // This also drops the mouse pointer once touch emulation takes it over.
        for (const Sample& s : samples) seen = seen || s.id == it->first;
        if (!seen) {
            // Release comes first, so handlers get the up event before the exit event.
            if (it->second.down) release(it->second);
            hover(it->second, nullptr);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Sample& s : samples) {
        Pointer& p = pointers_[s.id];
        p.data.pointerId = s.id;
        // A new pointer starts from (0, 0), so its first delta is its whole position; press()
        // zeroes it before move() can read it.
        p.data.delta = s.position - p.data.position;
        p.data.position = s.position;
        GameObject* over = ui_.pick(s.position);
        p.data.hovered = over;
        bool isMouse = s.id == kMousePointerId;
        // Fingers hover only while down; the mouse always.
        if (isMouse || s.held || s.pressed) hover(p, over);
        // Separate tests rather than a choice, so a tap that begins and ends within one frame
        // still gets both down and up. Moving before releasing lets the last movement count
        // towards the drag.
        if (s.pressed && !p.down) press(p);
        if (p.down) move(p);
        if (s.released && p.down) release(p);
        // A lifted finger is no longer over anything, so it exits after its up and click events.
        if (!isMouse && s.released) hover(p, nullptr);
        if (isMouse && input.mouseScrollDelta() != Vec2(0)) {
            Vec2 d = input.mouseScrollDelta();
            send<ScrollHandler>(findHandler<ScrollHandler>(over, &ScrollHandler::wantsScroll),
                                &ScrollHandler::wantsScroll, [&](ScrollHandler& h) { h.onScroll(p.data, d); });
        }
    }
    // Lifted fingers are forgotten, while the mouse entry stays to remember its hover target
    // between frames.
    for (auto it = pointers_.begin(); it != pointers_.end();)
        it = it->first != kMousePointerId && !it->second.down ? pointers_.erase(it) : std::next(it);
}

void PointerRouter::hover(Pointer& p, GameObject* over) {
    GameObject* target = findHandler<PointerEnterExitHandler>(over, &PointerEnterExitHandler::wantsPointerEnterExit);
    // Compares handlers, not widgets: moving between two children of the same handler sends
    // neither exit nor enter.
    if (p.enter.get() == target) return;
    send<PointerEnterExitHandler>(p.enter.get(), &PointerEnterExitHandler::wantsPointerEnterExit,
                                  [&](PointerEnterExitHandler& h) { h.onPointerExit(p.data); });
    p.enter = target;
    send<PointerEnterExitHandler>(target, &PointerEnterExitHandler::wantsPointerEnterExit,
                                  [&](PointerEnterExitHandler& h) { h.onPointerEnter(p.data); });
}

void PointerRouter::press(Pointer& p) {
    PointerEventData& e = p.data;
    e.pressPosition = e.position;
    e.delta = {0, 0};
    e.eligibleForClick = true;
    e.dragging = false;
    GameObject* over = e.hovered.get();
    // A press elsewhere clears the selection; a selectable's own down handler selects it.
    ui_.setSelectedObject(nullptr);
    GameObject* down = findHandler<PointerDownHandler>(over, &PointerDownHandler::wantsPointerDown);
    GameObject* clickTarget = findHandler<PointerClickHandler>(over, &PointerClickHandler::wantsPointerClick);
    // The object that took the down event has priority. If it lies below the click handler in the
    // hierarchy, release() finds two different objects and sends no click.
    e.pointerPress = down ? down : clickTarget;
    e.pointerDrag = findHandler<DragHandler>(over, &DragHandler::wantsDrag);
    e.clickCount = 1;
    // Set before the handlers run, with the event already filled in, so they see the complete
    // press.
    p.down = true;
    send<PointerDownHandler>(down, &PointerDownHandler::wantsPointerDown,
                             [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void PointerRouter::move(Pointer& p) {
    PointerEventData& e = p.data;
    GameObject* drag = e.pointerDrag.get();
    if (!drag) return;
    if (!e.dragging) {
        bool immediate = false;
        // One handler that waives the threshold is enough to waive it for the whole object.
        send<DragHandler>(drag, &DragHandler::wantsDrag, [&](DragHandler& h) { immediate = immediate || !h.useDragThreshold(); });
        float moved = glm::length(e.position - e.pressPosition);
        // Distance is taken from the press point, so slow movement adds up: at 4 pixels a frame in
        // one direction the drag starts on the third frame, at 12. The tiny limit still demands
        // real movement.
        if (moved < (immediate ? 0.001f : kDragThreshold)) return;
        e.dragging = true;
        send<DragHandler>(drag, &DragHandler::wantsDrag, [&](DragHandler& h) { h.onBeginDrag(e); });
        // A drag taken by another object (a scroll list under a button) ends the press.
        if (e.pointerPress.get() != drag) {
            send<PointerUpHandler>(e.pointerPress.get(), &PointerUpHandler::wantsPointerUp,
                                   [&](PointerUpHandler& h) { h.onPointerUp(e); });
            e.eligibleForClick = false;
            e.pointerPress = nullptr;
        }
        // The movement that started the drag is delivered at once, not a frame later.
        send<DragHandler>(drag, &DragHandler::wantsDrag, [&](DragHandler& h) { h.onDrag(e); });
        return;
    }
    // A pointer held still sends no drag events.
    if (e.delta != Vec2(0))
        send<DragHandler>(drag, &DragHandler::wantsDrag, [&](DragHandler& h) { h.onDrag(e); });
}

void PointerRouter::release(Pointer& p) {
    PointerEventData& e = p.data;
    GameObject* pressed = e.pointerPress.get();
    send<PointerUpHandler>(pressed, &PointerUpHandler::wantsPointerUp, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    // Looked up after the up handlers, so a group they made non-interactable blocks the click.
    GameObject* clickTarget =
        findHandler<PointerClickHandler>(e.hovered.get(), &PointerClickHandler::wantsPointerClick);
    if (pressed && pressed == clickTarget && e.eligibleForClick)
        send<PointerClickHandler>(pressed, &PointerClickHandler::wantsPointerClick,
                                  [&](PointerClickHandler& h) { h.onPointerClick(e); });
    // Ending the drag comes last, after up and click, while dragging is still true in the event.
    if (e.dragging)
        send<DragHandler>(e.pointerDrag.get(), &DragHandler::wantsDrag, [&](DragHandler& h) { h.onEndDrag(e); });
    e.pointerPress = nullptr;
    e.pointerDrag = nullptr;
    e.dragging = false;
    p.down = false;
}

// Works on its own event data and leaves pointers_ alone, so no hover or drag takes part. Unlike
// release(), it sends the click even if a different object took the down event. Without a click
// handler, down and up are still sent and the result is false.
bool PointerRouter::tap(GameObject& object) {
    PointerEventData e;
    e.pointerId = kMousePointerId;
    e.hovered = &object;
    // Handlers see a tap in the middle of the widget; without a rect transform the position stays
    // (0, 0).
    if (auto* rt = object.getComponent<RectTransform>()) e.position = e.pressPosition = rt->screenRect().center();
    e.eligibleForClick = true;
    e.clickCount = 1;
    ui_.setSelectedObject(nullptr);
    GameObject* down = findHandler<PointerDownHandler>(&object, &PointerDownHandler::wantsPointerDown);
    GameObject* clickTarget = findHandler<PointerClickHandler>(&object, &PointerClickHandler::wantsPointerClick);
    e.pointerPress = down ? down : clickTarget;
    send<PointerDownHandler>(down, &PointerDownHandler::wantsPointerDown,
                             [&](PointerDownHandler& h) { h.onPointerDown(e); });
    send<PointerUpHandler>(e.pointerPress.get(), &PointerUpHandler::wantsPointerUp,
                           [&](PointerUpHandler& h) { h.onPointerUp(e); });
    if (!clickTarget) return false;
    send<PointerClickHandler>(clickTarget, &PointerClickHandler::wantsPointerClick,
                              [&](PointerClickHandler& h) { h.onPointerClick(e); });
    return true;
}

}  // namespace sl
