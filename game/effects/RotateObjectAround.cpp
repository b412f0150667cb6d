/*
 * Turns the object by horizontal pointer movement while pressed, and at a steady idle speed
 * otherwise. held_ and last_ carry the press from one frame to the next.
 */
#include "game/effects/RotateObjectAround.h"

#include "engine/content/Registry.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(RotateObjectAround) {
    t.field("SensitivityX", &RotateObjectAround::SensitivityX)
        .handler("RotateSlider", &RotateObjectAround::RotateSlider);
}

void RotateObjectAround::update() {
    const sl::Input& in = input();
    // The primary pointer: the first finger, or the mouse's left button.
    bool down = false;
    sl::Vec2 at{0, 0};
    // Touches win over the mouse, so the button is read only when no finger is down.
    if (!in.touches().empty()) {
        down = true;
        at = in.touches().front().position;
    } else if (in.getMouseButton(0)) {
        down = true;
        at = in.mousePosition();
    }
    if (down) {
        // On the first frame of a press last_ is stale, so the movement counts as 0 and the object
        // doesn't jump.
        const float moved = held_ ? (at.x - last_.x) * kPointerAxisScale : 0.0f;
        transform().rotate({0, -(moved * SensitivityX), 0});
        last_ = at;
    } else {
        transform().rotate({0, kIdleDegreesPerSecond * time().deltaTime(), 0});
    }
    // Set last, since the movement above needs the previous frame's value.
    held_ = down;
}
