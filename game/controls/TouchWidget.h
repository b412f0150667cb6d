#pragma once
// What every on-screen touch widget shares: a pixel zone taken from its screen overlay image,
// the one finger it follows, and the touch code it reports. The input source hands each touch
// of the frame to UpdateMe; a widget captures a finger that begins inside its zone, follows it
// wherever it goes, and reports touchUp when it lifts. It never lets go by itself: the consumer
// calls ResetPad once it has read the lift.
#include <memory>

#include "engine/input/Input.h"
#include "engine/render/Rect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "game/core/Config.h"

namespace sl {
class ScreenOverlayImage;
class Texture;
}  // namespace sl

class TouchWidget : public sl::Behaviour {
public:
    sl::Ref<sl::ScreenOverlayImage> myGui;  // this object's overlay image, found by StartMe
    sl::Rect touchZone;                     // pixels, origin bottom-left
    int lastFingerId = -1;                  // the captured finger; -1 for none
    int status = Config::touchNone;         // touchNone, touchDown, touchMove or touchUp
    bool isActive = false;                  // an inactive widget ignores every touch
    sl::Vec2 guiCenter{0, 0};
    float touchZoneWDiv2 = 0;
    float touchZoneHDiv2 = 0;

    /// Hands one touch of this frame to the widget.
    void UpdateMe(const sl::Touch& touch);
    /// Activates or deactivates; deactivating also resets the widget.
    void setActive(bool b);
    /// Releases the finger and clears the output. The base forgets only the finger.
    virtual void ResetPad();

protected:
    /// Finds the overlay image and takes its rectangle as the zone (empty without one).
    void takeZone();
    /// Sets the zone and its centre and half sizes.
    void setZone(const sl::Rect& zone);
    /// Shows `texture` on the overlay image, when there is one.
    void showTexture(const std::shared_ptr<sl::Texture>& texture);
    /// Screen size the game measures (the device's), in pixels.
    sl::Vec2 screenSize() const;

    /// Whether a touch beginning inside the zone may be captured.
    virtual bool mayCapture(const sl::Touch&) { return true; }
    /// Runs once when a finger is captured, before onTouch.
    virtual void onCapture(const sl::Touch&) {}
    /// Computes the output from a handled touch: the capture, each follow and the lift.
    virtual void onTouch(const sl::Touch&) {}
};
