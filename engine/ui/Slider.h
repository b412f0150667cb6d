#pragma once
// A slider: a value between minValue and maxValue (0..1 by default) set by pressing or
// dragging along it. It sizes its fill rectangle and places its handle from the value, and
// runs onValueChanged (with the value) whenever the value changes.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace sl {

class RectTransform;

enum class SliderDirection : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public DragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    UiEvent onValueChanged;

    float getValue() const { return value; }
    /// Clamps (and rounds with wholeNumbers); runs onValueChanged when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    /// The value as 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    /// Sets the anchors of the fill and handle from the value (the layout pass calls it).
    void applyLayout();

    void onPointerDown(const PointerEventData& event) override;
    bool useDragThreshold() const override { return false; }
    void onDrag(const PointerEventData& event) override;

private:
    float clampValue(float v) const;
    void setFromPointer(const PointerEventData& event);
};

}  // namespace sl
