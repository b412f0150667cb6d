#pragma once
// A vertical throttle lever with a knob (the child "MobilePad"): a finger above the rest mark
// sets a throttle of 0..1 that the knob follows smoothly. The capture zone reaches 20 % of the
// height below the drawn lever. No input source drives it.
#include <memory>

#include "game/controls/TouchWidget.h"

class GuiPadThrotle : public TouchWidget {
public:
    std::shared_ptr<sl::Texture> PadGround;  // set per scene
    std::shared_ptr<sl::Texture> PadFly;     // set per scene
    sl::Ref<sl::ScreenOverlayImage> guiMobilePad;  // the knob

    sl::Rect VirtualTouchRect;  // the capture zone
    float SizeYTop = 0;         // lever travel above the rest mark
    float SizeYBot = 0;
    float PositionY0 = 0;       // the rest mark
    float mobilePadHeight = 0;

    sl::Vec2 position{0, 0};
    sl::Vec2 targetPosition{0, 0};

    /// Takes the zone from the overlay image, places the knob at rest and activates.
    void StartMe();
    /// Sets the throttle and redraws the knob.
    void ThrottleCmdSet(float y);
    /// Shows the lever for driving on the ground or flying.
    void ThrottleCmdSwitch(bool ground);
    /// Redraws the knob for position.y.
    void MobilePadUpdate(float posY);

protected:
    void onTouch(const sl::Touch& touch) override;
};
