#pragma once
// A GuiButton whose zone is a rectangle set per scene instead of its overlay image.
#include "engine/core/Math.h"
#include "game/controls/GuiButton.h"

class GuiButtonRect : public GuiButton {
public:
    sl::Vec4 myRect{0, 0, 0, 0};  // x, y, width, height in pixels; set per scene

    /// Takes the zone from myRect.
    void StartMe() override;
};
