/*
 * Flips a material between two colours on a timer that re-arms itself: start settles the material
 * and shows white, and each show call schedules the next.
 */
#include "game/vehicle/SignNosWarn.h"

#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

SL_REGISTER_COMPONENT(SignNosWarn) {
    t.field("mat", &SignNosWarn::mat).field("warnColor", &SignNosWarn::warnColor).field("warning", &SignNosWarn::warning);
}

void SignNosWarn::start() {
    if (!mat)
        if (auto* r = gameObject().getComponent<sl::MeshRenderer>()) mat = r->sharedMaterial();
    show(false);
}

void SignNosWarn::show(bool warn) {
    warning = warn;
    if (mat) mat->color = warn ? warnColor : sl::Color{1, 1, 1, 1};
    // The delay is that of the colour just set; warning is read when the timer fires, not now.
    invoke("Blink", warn ? kWarnSeconds : kWhiteSeconds, [this] { show(!warning); });
}
