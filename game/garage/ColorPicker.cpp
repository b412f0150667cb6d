/*
 * Turns a press on a round wheel image into a colour. start caches the image, rectangle and
 * canvas; OnGetColor measures the wheel in screen pixels, lets Locate pull the pointer inside the
 * rim, and uses that one result twice, for the marker and for the texture read. Without the image
 * or the rectangle nothing is picked.
 */
#include "game/garage/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprite.h"
#include "game/garage/PaintMenu.h"

// Works in screen pixels from the centre, which is corner + (h, h). With h = 100 and the corner at
// (0, 0), a pointer at (150, 100) gives offset (50, 0), u = 0.75, v = 0.5 and pixel (210, 140).
ColorPicker::Pick ColorPicker::Locate(sl::Vec2 pointer, sl::Vec2 corner, float h) {
    Pick p;
    p.offset = pointer - corner - sl::Vec2(h, h);
    const float len = glm::length(p.offset);
    // At h = 100 an offset of (200, 0) becomes (98, 0), so px is 277. As len > h and h is not
    // negative, the length divided by is never zero.
    if (len > h) p.offset = p.offset / len * h * kRim;
    const float u = h > 0 ? (p.offset.x / h + 1) / 2 : 0.5f;
    const float v = h > 0 ? (p.offset.y / h + 1) / 2 : 0.5f;
    // Halves go to the even neighbour (the default rounding mode).
    p.px = int(std::nearbyint(u * kTexturePixels));
    p.py = int(std::nearbyint(v * kTexturePixels));
    return p;
}

void ColorPicker::start() {
    image_ = gameObject().getComponent<sl::UiImage>();
    rect_ = gameObject().getComponent<sl::RectTransform>();
    if (sl::GameObject* c = scene().find("Canvas")) canvas_ = c->getComponent<sl::Canvas>();
    // A wheel on another canvas measures with its own.
    for (sl::Transform* t = &transform(); !canvas_ && t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<sl::Canvas>()) canvas_ = c;
}

sl::Vec2 ColorPicker::PointerPosition() const {
    const sl::Input& in = input();
    return in.touchCount() > 0 ? in.touch(0).position : in.mousePosition();
}

void ColorPicker::OnClickDown() {
    isSelecting = true;
    OnGetColor();
}

void ColorPicker::OnClickUp() { isSelecting = false; }

void ColorPicker::OnGetColor() {
    sl::RectTransform* rect = rect_.get();
    sl::UiImage* image = image_.get();
    if (!rect || !image) return;
    const float scale = canvas_ ? canvas_->scaleFactor() : 1;
    // Only the width is measured, so the wheel is taken to be square; the scale brings canvas
    // units to screen pixels, the unit of the pointer.
    const float h = rect->rect().width * scale * 0.5f;
    const sl::Rect screen = rect->screenRect();
    const sl::Vec2 corner{screen.x, screen.y};
    const Pick pick = Locate(PointerPosition(), corner, h);

    if (sl::RectTransform* marker = pickerObj.get()) {
        // The marker sits in the wheel (or under it), anchored at its centre.
        sl::Transform* parent = marker->transform().parent();
        auto* parentRect = parent ? parent->gameObject().getComponent<sl::RectTransform>() : nullptr;
        sl::Vec2 local;
        if (parentRect && parentRect->screenToLocal(corner + sl::Vec2(h, h) + pick.offset, local))
            marker->anchoredPosition = local;
    }

    const auto& sprite = image->activeSprite();
    const sl::Texture* tex = sprite ? sprite->texture().get() : nullptr;
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
    // A pointer right on the edge can give px = 280, one past the last column of a 280-pixel
    // texture, hence the clamp.
    sl::Color c = tex->getPixel(std::clamp(pick.px, 0, tex->width() - 1), std::clamp(pick.py, 0, tex->height() - 1));
    c.a = 1;
    if (PaintMenu* menu = myPaintMenu.get()) menu->SetColorPick(c);
}

SL_REGISTER_COMPONENT(ColorPicker) {
    t.field("pickerObj", &ColorPicker::pickerObj)
        .field("myPaintMenu", &ColorPicker::myPaintMenu)
        .state("isSelecting", &ColorPicker::isSelecting)
        .handler("OnClickDown", &ColorPicker::OnClickDown)
        .handler("OnGetColor", &ColorPicker::OnGetColor)
        .handler("OnClickUp", &ColorPicker::OnClickUp);
}
