#pragma once
// A canvas joystick driven by pointer events: a square of `size` pixels at the screen origin
// maps to -1..+1 on each axis while pressed, and both axes return to 0 on release.
#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerHandlers.h"

class MyControl : public sl::Behaviour,
                  public sl::PointerDownHandler,
                  public sl::PointerUpHandler,
                  public sl::DragHandler {
public:
    float size = 300;  // canvas units, scaled to pixels once at creation
    float axeX = 0;
    float axeY = 0;

    void awake() override;
    void onPointerDown(const sl::PointerEventData& event) override;
    void onPointerUp(const sl::PointerEventData& event) override;
    bool useDragThreshold() const override { return false; }
    void onDrag(const sl::PointerEventData& event) override;

private:
    void follow(sl::Vec2 pointer);
};
