#pragma once
// The left and right steering buttons: one zone split at its centre. Holding a side ramps
// position.x toward -1 or +1 (full lock after about 0.45 s); changing side starts again from
// the centre; with no finger the value falls back to 0 quickly.
#include "game/controls/TouchWidget.h"

class GuiPadHorizontale : public TouchWidget {
public:
    static constexpr float kRampRate = 2.2f;    // per second toward the held side
    static constexpr float kReturnRate = 10.0f; // per second back to the centre when released

    sl::Vec2 position{0, 0};
    sl::Vec2 targetPosition{0, 0};

    /// Takes the zone from the overlay image and activates the widget.
    void StartMe();
    void ResetPad() override;

    void update() override;
    void onDisable() override;

protected:
    void onTouch(const sl::Touch& touch) override;
};
