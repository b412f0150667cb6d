/*
 * Holds a number within a range and converts it to and from a 0..1 fraction. A press or drag
 * becomes a fraction in setFromPointer and passes through setNormalizedValue into setValue, which
 * clamps it and fires the event. applyLayout works the other way, turning the stored value into
 * anchors, so pointer handling never moves the fill or handle itself.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace sl {

SL_REGISTER_COMPONENT(Slider) {
    t.base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged);
}

float Slider::clampValue(float v) const {
    // The bounds may come in either order, but std::clamp needs lo <= hi.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    v = clampValue(v);
    // Compared after clamping and rounding: with wholeNumbers, a drag from 3.2 to 3.4 stays at 3
    // and fires nothing. It also stops a handler that sets the same value again from recursing.
    if (v == value) return;
    value = v;
    onValueChanged.invoke(value);
}

void Slider::setValueWithoutNotify(float v) { value = clampValue(v); }

float Slider::normalizedValue() const {
    // Avoids dividing by zero. A descending range works below: min 10, max 0 and value 7.5 give
    // -2.5 / -10 = 0.25.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

void Slider::applyLayout() {
    float t = normalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        // At t = 0.25 the fill spans 0..0.25, or 0.75..1 when reversed.
        fill->anchorMin[axis] = reversed ? 1 - t : 0;
        fill->anchorMax[axis] = reversed ? 1 : t;
        fill->anchorMin[1 - axis] = 0;
        fill->anchorMax[1 - axis] = 1;
    }
    if (RectTransform* handle = handleRect.get()) {
        float p = reversed ? 1 - t : t;
        handle->anchorMin[axis] = handle->anchorMax[axis] = p;
        handle->anchorMin[1 - axis] = 0;
        handle->anchorMax[1 - axis] = 1;
    }
}

void Slider::setFromPointer(const PointerEventData& event) {
    // The area the handle (or else the fill) moves in; else the slider itself.
    RectTransform* area = nullptr;
    // Anchors are fractions of the parent's rectangle, so the pointer is measured in the parent
    // too.
    for (RectTransform* part : {handleRect.get(), fillRect.get()}) {
        if (!part) continue;
        if (Transform* p = part->transform().parent())
            if ((area = p->gameObject().getComponent<RectTransform>())) break;
    }
    if (!area) area = gameObject().getComponent<RectTransform>();
    if (!area) return;
    Vec2 local;
    if (!event.localPosition(*area, local)) return;
    const Rect& r = area->rect();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // With r.x = -50 and width 200, a pointer at local x 0 gives 0.25, which becomes 0.75 for
    // RightToLeft. An area without extent gives 0.
    float t = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0)
                       : (r.width > 0 ? (local.x - r.x) / r.width : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    setNormalizedValue(reversed ? 1 - t : t);
}

void Slider::onPointerDown(const PointerEventData& event) {
    Selectable::onPointerDown(event);
    if (isInteractable()) setFromPointer(event);
}

void Slider::onDrag(const PointerEventData& event) {
    if (isInteractable()) setFromPointer(event);
}

}  // namespace sl
