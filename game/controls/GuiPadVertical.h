#pragma once
// The pedal of the car controls. The right part (from PositionNosX) is the gas, the left part
// the brake and reverse; the top of the gas side (from PositionNosY up) is the boost, shown
// with texturePadNos while held. position.y is the drive (-1, 0 or +1), position.x the boost
// (0 or 1).
#include <memory>

#include "game/controls/TouchWidget.h"

class GuiPadVertical : public TouchWidget {
public:
    std::shared_ptr<sl::Texture> texturePadNormal;   // set per scene
    std::shared_ptr<sl::Texture> texturePadPressed;  // set per scene
    std::shared_ptr<sl::Texture> texturePadNos;      // set per scene
    bool isTexturePadNos = false;                    // the boost texture is showing

    // Marks from the zone: 37 % and 60 % of the height, 90 % and 49 % of the width.
    float PositionY0 = 0;
    float PositionX0 = 0;
    float PositionNosX = 0;
    float PositionNosY = 0;

    sl::Vec2 position{0, 0};
    sl::Vec2 targetPosition{0, 0};

    /// Takes the zone from the overlay image, computes the marks and activates the widget.
    void StartMe();
    void ResetPad() override;

    void onDisable() override;

protected:
    void onCapture(const sl::Touch& touch) override;
    void onTouch(const sl::Touch& touch) override;
};
