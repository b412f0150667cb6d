/*
 * Replaces the overlay-based zone with myRect, whose z and w are width and height.
 */
#include "game/controls/GuiButtonRect.h"

#include "engine/content/Registry.h"

SL_REGISTER_COMPONENT(GuiButtonRect) { t.field("myRect", &GuiButtonRect::myRect); }

void GuiButtonRect::StartMe() {
    isActive = true;
    setZone({myRect.x, myRect.y, myRect.z, myRect.w});
}
