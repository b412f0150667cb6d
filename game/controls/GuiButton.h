#pragma once
// A touch button of the widget family: captures a finger in its zone and tells, at capture,
// which half of the zone it landed in. No input source drives it; it is kept for screens that
// poll it themselves. Active from construction.
#include "game/controls/TouchWidget.h"

class GuiButton : public TouchWidget {
public:
    bool left = false;  // the capturing finger was in the left half
    bool up = false;    // ... in the half nearer the zone's y origin

    GuiButton() { isActive = true; }

    /// Takes the zone: the overlay rectangle shifted by the object's position in screens.
    virtual void StartMe();
    /// Forgets the finger.
    void ResetButton() { ResetPad(); }

protected:
    void onCapture(const sl::Touch& touch) override;
};
