#include "game/controls/GuiSteerWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.h"
#include "engine/render/ScreenOverlayImage.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/UiSystem.h"

SL_REGISTER_COMPONENT(GuiSteerWheel) {
    t.field("maximumAngle", &GuiSteerWheel::maximumAngle)
        .field("wheelFreeSpeed", &GuiSteerWheel::wheelFreeSpeed)
        .field("colorAlpha", &GuiSteerWheel::colorAlpha);
}

namespace {
// Unsigned angle in degrees (0..180) between the up vector and `v`; 0 for a null vector.
float angleFromUp(sl::Vec2 v) {
    float len = glm::length(v);
    if (len < 1e-6f) return 0;
    float c = std::clamp(v.y / len, -1.0f, 1.0f);
    return std::acos(c) * 180.0f / 3.14159265358979f;
}
}  // namespace

void GuiSteerWheel::StartMe() {
    isActive = true;
    takeZone();
    float H = screenSize().y;
    wheelCenter = {guiCenter.x, H - guiCenter.y};
    wheelPosition = {touchZone.x, H - touchZone.y - touchZone.height, touchZone.width,
                     touchZone.height};
    wheelAngle = 0;
    if (sl::ScreenOverlayImage* image = myGui.get()) {
        wheelTexture = image->texture;
        // The overlay cannot rotate; the wheel is drawn by onGui instead.
        image->setEnabled(false);
    }
}

void GuiSteerWheel::ResetPad() {
    TouchWidget::ResetPad();
    position = 0;  // the angle spins back by itself
}

void GuiSteerWheel::onCapture(const sl::Touch& touch) {
    // The wheel does not turn on the capturing touch: it only learns where the finger is.
    wheelTempAngle = angleFromUp(touch.position - guiCenter);
}

void GuiSteerWheel::onTouch(const sl::Touch& touch) {
    if (status == Config::touchMove) isMoving(touch.position);
    position = maximumAngle != 0 ? wheelAngle / maximumAngle : 0;
}

void GuiSteerWheel::isMoving(sl::Vec2 pos) {
    float a = angleFromUp(pos - guiCenter);
    float d = glm::length(pos - guiCenter);
    // Near the centre the angle jumps about with tiny moves: a dead radius ignores them.
    if (d > 0.1f * touchZone.width) {
        float delta = a - wheelTempAngle;
        wheelAngle += pos.x > guiCenter.x ? delta : -delta;
    }
    wheelAngle = std::clamp(wheelAngle, -maximumAngle, maximumAngle);
    wheelTempAngle = a;
}

void GuiSteerWheel::update() {
    if (status != Config::touchNone || wheelAngle == 0) return;
    float step = wheelFreeSpeed * time().deltaTime();
    wheelAngle = step > std::abs(wheelAngle) ? 0 : wheelAngle - (wheelAngle > 0 ? step : -step);
}

void GuiSteerWheel::onGui() {
    sl::UiSystem* ui = engine().system<sl::UiSystem>();
    if (!ui || !wheelTexture) return;
    sl::DebugGui& gui = ui->debugGui();
    if (!gui.inFrame()) return;
    glm::mat3 saved = gui.matrix();
    gui.rotateAroundPivot(wheelAngle, wheelCenter);
    gui.setColor(colorAlpha);
    gui.texture(wheelPosition, wheelTexture.get());
    gui.setMatrix(saved);
}
