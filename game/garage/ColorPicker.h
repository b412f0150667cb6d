#pragma once
// The colour wheel of the paint menu: a press or drag on the wheel picks the colour under the
// pointer, clamped to just inside the rim, moves the marker there and hands the colour to the
// menu.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Canvas;
class RectTransform;
class Texture;
class UiImage;
}  // namespace sl

class PaintMenu;

class ColorPicker : public sl::Behaviour {
public:
    static constexpr float kRim = 0.98f;      // a press outside picks at 98 % of the radius
    static constexpr float kTexturePixels = 280;  // the wheel texture is read at 0..280

    sl::Ref<sl::RectTransform> pickerObj;  // the marker
    sl::Ref<PaintMenu> myPaintMenu;
    bool isSelecting = false;

    /// Where a pointer lands on a wheel of half size `h` (screen pixels) whose lower-left
    /// corner is `corner`: the offset from the centre (pulled back inside the rim when
    /// outside), and the texture pixel to read.
    struct Pick {
        sl::Vec2 offset;
        int px = 0, py = 0;
    };
    static Pick Locate(sl::Vec2 pointer, sl::Vec2 corner, float h);

    void start() override;
    void OnClickDown();
    void OnGetColor();
    void OnClickUp();

private:
    sl::Vec2 PointerPosition() const;

    sl::Ref<sl::UiImage> image_;
    sl::Ref<sl::RectTransform> rect_;
    sl::Ref<sl::Canvas> canvas_;
};
