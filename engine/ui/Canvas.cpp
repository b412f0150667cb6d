/*
 * Computes how many screen pixels one canvas unit covers and, from that, the canvas size in units,
 * and adds or removes the canvas in the UiSystem as it is enabled or disabled. Without a UiSystem
 * the reference resolution stands in for the screen.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/scene/EngineContext.h"
#include "engine/ui/UiSystem.h"

namespace sl {

SL_REGISTER_COMPONENT(Canvas) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("scaleMode", &Canvas::scaleMode)
        .field("aspectThreshold", &Canvas::aspectThreshold)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("constantScaleFactor", &Canvas::constantScaleFactor)
        .field("sortOrder", &Canvas::sortOrder);
}

float Canvas::scaleFactorFor(Vec2 screen) const {
    // Sizes below 1 are raised to 1 so the divisions and logarithms below stay finite.
    Vec2 ref = glm::max(referenceResolution, Vec2(1, 1));
    screen = glm::max(screen, Vec2(1, 1));
    float s = 1;
    switch (scaleMode) {
        case CanvasScaleMode::VirtualScreen:
            // With 800 × 480 and threshold 1.82, a 1920 × 1080 screen (1.78) scales by 1920 / 800
            // = 2.4, while 2400 × 1080 (2.22) scales by 1080 / 480 = 2.25.
            s = screen.x / screen.y > aspectThreshold ? screen.y / ref.y : screen.x / ref.x;
            break;
        case CanvasScaleMode::MatchWidthOrHeight: {
            float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
            // Width scale 2 and height scale 1 at m = 0.5 give about 1.41, the geometric mean.
            s = std::exp2(lw + (lh - lw) * m);
            break;
        }
        case CanvasScaleMode::ConstantPixelSize: s = constantScaleFactor; break;
    }
    // The floor keeps size() from dividing by zero or a negative factor.
    return s > 1e-4f ? s : 1e-4f;
}

float Canvas::scaleFactor() const {
    auto* ui = engine().system<UiSystem>();
    return scaleFactorFor(ui ? ui->screenSize() : referenceResolution);
}

Vec2 Canvas::size() const {
    auto* ui = engine().system<UiSystem>();
    Vec2 screen = ui ? ui->screenSize() : referenceResolution;
    return screen / scaleFactorFor(screen);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* p = transform().parent(); p; p = p->parent())
        if (p->gameObject().getComponent<Canvas>()) return false;
    return true;
}

void Canvas::onEnable() {
    if (auto* ui = engine().system<UiSystem>()) ui->addCanvas(*this);
}
void Canvas::onDisable() {
    if (auto* ui = engine().system<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace sl
