#pragma once
// The character's joystick: a zone with a knob (the overlay image of the child "MobilePad")
// that follows the finger inside a circle (or the zone, without isCircle). The output is the
// finger's offset from the centre in half-zone units, not clamped: a finger dragged beyond the
// zone reads beyond ±1 while the knob stays on the edge.
#include "game/controls/TouchWidget.h"

class GuiPadXY : public TouchWidget {
public:
    sl::Ref<sl::ScreenOverlayImage> guiMobilePad;  // the knob
    float mobilePadWidth = 0;
    float mobilePadWidthDIV2 = 0;
    float mobilePadXcenter = 0;  // knob corner when centred
    float mobilePadYcenter = 0;
    sl::Rect MobilePadRect;      // the knob's current rectangle
    sl::Vec2 cercleMobilePad{0, 0};
    float cercleMobilePadRayon = 0;  // radius of the knob's travel
    bool isCircle = true;            // set per scene

    sl::Vec2 position{0, 0};
    sl::Vec2 targetPosition{0, 0};

    /// Takes the zone from the overlay image, sizes the knob for `sizePad` and activates.
    void StartMe(float sizePad);
    void ResetPad() override;
    /// Places the knob for a finger at (posX, posY).
    void MobilePadUpdate(float posY, float posX);

    void onDisable() override;

protected:
    void onTouch(const sl::Touch& touch) override;

private:
    void placeKnob(float cornerX, float cornerY);
};
