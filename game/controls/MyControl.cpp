/*
 * Maps the pointer position to two axis values on press and drag, and zeroes both on release.
 */
#include "game/controls/MyControl.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"

SL_REGISTER_COMPONENT(MyControl) { t.field("size", &MyControl::size); }

void MyControl::awake() {
    if (sl::Canvas* canvas = gameObject().getComponentInParent<sl::Canvas>())
        size *= canvas->scaleFactor();
}

void MyControl::onPointerDown(const sl::PointerEventData& event) { follow(event.position); }
void MyControl::onDrag(const sl::PointerEventData& event) { follow(event.position); }

void MyControl::onPointerUp(const sl::PointerEventData&) {
    axeX = 0;
    axeY = 0;
}

void MyControl::follow(sl::Vec2 pointer) {
    if (size <= 0) return;
    // With size 300, x = 150 gives 0 and x = 225 gives 0.5. Nothing is clamped, so x = 450 gives
    // 2.
    axeX = (pointer.x - size / 2) / size * 2;
    axeY = (pointer.y - size / 2) / size * 2;
}
