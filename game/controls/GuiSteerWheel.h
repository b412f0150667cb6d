#pragma once
// A steering wheel turned by the finger going round its centre. The wheel's angle follows the
// finger's angle change (not within a dead radius of 10 % of the zone width), up to
// ±maximumAngle; let go, it spins back to 0 at wheelFreeSpeed. position = angle / maximumAngle.
// The overlay image only gives the zone and the texture: the wheel is drawn rotated by the
// immediate-mode GUI.
#include <memory>

#include "game/controls/TouchWidget.h"

class GuiSteerWheel : public TouchWidget {
public:
    float maximumAngle = 200;     // degrees, set per scene
    float wheelFreeSpeed = 800;   // degrees per second back to 0, set per scene
    std::shared_ptr<sl::Texture> wheelTexture;  // taken from the overlay image
    float wheelAngle = 0;         // degrees, positive clockwise on screen
    sl::Rect wheelPosition;       // the zone in GUI coordinates (origin top-left, y down)
    float wheelTempAngle = 0;     // the finger's angle at the previous touch
    sl::Vec2 wheelCenter{0, 0};   // zone centre in GUI coordinates
    sl::Color colorAlpha{1, 1, 1, 220.0f / 255.0f};

    float position = 0;

    /// Takes the zone and texture from the overlay image, hides it and activates the widget.
    void StartMe();
    void ResetPad() override;
    /// Turns the wheel by the finger's angle change around the centre.
    void isMoving(sl::Vec2 pos);

    void update() override;
    void onGui() override;

protected:
    void onCapture(const sl::Touch& touch) override;
    void onTouch(const sl::Touch& touch) override;
};
