#pragma once
// The free area in the middle of the screen that swings the camera when dragged. Outputs the
// finger's pixel position, or its offset from the centre in -1..1 with Normalize. A finger
// that begins on a canvas widget (a button over the area) is left to that widget.
#include "game/controls/TouchWidget.h"

class GuiPad : public TouchWidget {
public:
    bool Normalize = false;  // set per scene
    sl::Vec2 position{0, 0};

    /// Takes the zone from the overlay image and activates the widget.
    void StartMe();
    void ResetPad() override;

protected:
    bool mayCapture(const sl::Touch& touch) override;
    void onTouch(const sl::Touch& touch) override;
};
