/*
 * Combines a widget's colour with its run-time tint and fade, and tests pointer hits against its
 * rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/content/Registry.h"
#include "engine/ui/RectTransform.h"

namespace sl {

SL_REGISTER_COMPONENT(Graphic) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

Color Graphic::drawColor() const {
    // Alpha has three factors: 0.5 colour, 1 tint and 0.5 fade give 0.25.
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * fadeAlpha_};
}

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

bool Graphic::hitTest(Vec2 screen) const {
    RectTransform* rt = rectTransform();
    return rt && rt->containsScreenPoint(screen);
}

}  // namespace sl
