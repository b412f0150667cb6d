/*
 * Maps a finger on a vertical lever to a smoothed throttle and moves the knob to match. StartMe
 * derives the rest mark and travel from the drawn rectangle, and both the touch mapping and the
 * knob placement depend on these, so it must run first.
 */
#include "game/controls/GuiPadThrotle.h"

#include <algorithm>
#include <sstream>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/core/Utils.h"

SL_REGISTER_COMPONENT(GuiPadThrotle) {
    t.field("PadGround", &GuiPadThrotle::PadGround).field("PadFly", &GuiPadThrotle::PadFly);
}

namespace {
std::string withNumber(const char* prefix, float v) {
    std::ostringstream s;
    s << prefix << v;
    return s.str();
}
}  // namespace

void GuiPadThrotle::StartMe() {
    isActive = true;
    takeZone();
    // Copied before setZone, because the lever's proportions come from the drawn image, not the
    // enlarged zone.
    sl::Rect drawn = touchZone;
    // The finger may start a little below the lever's foot.
    VirtualTouchRect = {drawn.x, drawn.y - 0.2f * drawn.height, drawn.width, 1.2f * drawn.height};
    setZone(VirtualTouchRect);
    // A lever drawn from y 50 with height 100 gets a zone from 30 to 150, 80 of travel and its
    // rest mark at 70.
    SizeYTop = 0.8f * drawn.height;
    SizeYBot = drawn.height - SizeYTop;
    PositionY0 = drawn.y + SizeYBot;
    mobilePadHeight = 0.086f * drawn.height;
    sl::Transform* knob = transform().find("MobilePad");
    guiMobilePad = knob ? knob->gameObject().getComponent<sl::ScreenOverlayImage>() : nullptr;
    if (sl::ScreenOverlayImage* image = guiMobilePad.get())
        image->setRect({drawn.x, PositionY0 - mobilePadHeight / 2, drawn.width, mobilePadHeight});
}

void GuiPadThrotle::onTouch(const sl::Touch& touch) {
    sl::Log::info("2 - 1");
    // Below the rest mark the target keeps its last value.
    if (touch.position.y >= PositionY0) {
        // With the rest mark at 70 and 80 of travel, a finger at 110 gives 0.5.
        targetPosition.y = std::clamp((touch.position.y - PositionY0) / SizeYTop, 0.0f, 1.0f);
        sl::Log::info(withNumber("2 - 2 - ", targetPosition.y));
    }
    position.y = Utils::SmoothFollow(position.y, targetPosition.y, 3 * time().deltaTime());
    MobilePadUpdate(position.y);
}

void GuiPadThrotle::ThrottleCmdSet(float y) {
    // Takes effect at once, without smoothing; targetPosition is unchanged.
    position.y = y;
    MobilePadUpdate(y);
}

void GuiPadThrotle::ThrottleCmdSwitch(bool ground) { showTexture(ground ? PadGround : PadFly); }

void GuiPadThrotle::MobilePadUpdate(float posY) {
    // A negative value has one fixed place, halfway down the part below the rest mark.
    float centre = posY >= 0 ? PositionY0 + SizeYTop * posY : PositionY0 - 0.5f * SizeYBot;
    sl::Log::info(withNumber(posY >= 0 ? "2 - 3 - " : "2 - 4 - ", centre));
    sl::ScreenOverlayImage* image = guiMobilePad.get();
    if (!image) return;
    sl::Rect r = image->rect();
    // The rectangle is placed by its edge, so half the knob's height comes off.
    r.y = centre - r.height / 2;
    image->setRect(r);
}
