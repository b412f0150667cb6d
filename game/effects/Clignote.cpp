/*
 * Blinks by a chain of delayed calls instead of a per-frame update: Blink flips the phase, sets
 * the colour and schedules itself again. The isWarning flag keeps the chain going, and setWarning
 * starts or ends it.
 */
#include "game/effects/Clignote.h"

#include "engine/content/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

SL_REGISTER_COMPONENT(Clignote) {
    t.field("isWarning", &Clignote::isWarning)
        .field("colorWarn", &Clignote::colorWarn)
        .field("inWarnPhase", &Clignote::inWarnPhase)
        .handler("setWarning", &Clignote::setWarning);
}

namespace {
constexpr const char* kStep = "Blink";
}

void Clignote::start() {
    renderer_ = gameObject().getComponent<sl::MeshRenderer>();
    if (isWarning) Blink();
}

void Clignote::setColor(const sl::Color& c) {
    if (auto* r = renderer_.get()) r->material().color = c;
}

void Clignote::Blink() {
    // A step that was still pending when the warning went off ends the chain here.
    if (!isWarning) return;
    inWarnPhase = !inWarnPhase;
    setColor(inWarnPhase ? colorWarn : sl::Color{1, 1, 1, 1});
    invoke(kStep, inWarnPhase ? kWarnSeconds : kRestSeconds, [this] { Blink(); });
}

void Clignote::setWarning(bool on) {
    isWarning = on;
    if (on) {
        // Without the cancel, a pending step would go on beside the new one and two chains would
        // flip the same phase.
        cancelInvoke(kStep);
        Blink();
    } else {
        setColor({1, 1, 1, 1});
    }
}
