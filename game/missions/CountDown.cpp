/*
 * Plays a countdown from timed callbacks: waking finds the text and sound source and hides the
 * widget at zero scale, starting queues one call per step, and each call reuses the same text.
 */
#include "game/missions/CountDown.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace {
// Counted from waking, so "GO" at 3.5 s stays for about 1.5 s.
constexpr float kLifetime = 5;
constexpr float kPopTime = 0.25f;
}  // namespace

void CountDown::awake() {
    text_ = gameObject().getComponentInChildren<sl::Text>(true);
    audio_ = gameObject().getComponent<sl::AudioSource>();
    transform().setLocalScale(sl::Vec3(0));
    scene().destroy(gameObject(), kLifetime);
}

void CountDown::start() {
    // Capturing i by value gives each callback its own step after the loop ends.
    for (int i = 0; i < 4; ++i) invoke(std::string("Start") + kStepTexts[i], kStepTimes[i], [this, i] { ShowStep(i); });
}

void CountDown::ShowStep(int step) {
    if (step < 0 || step > 3) return;
    if (sl::AudioSource* a = audio_.get()) {
        a->setClip(step < 3 ? audioCount3 : audioCount0);
        if (a->isActiveAndEnabled()) a->play();
    }
    // The number shows even where no sound can play.
    if (sl::Text* t = text_.get()) {
        // With too few colours, a later step keeps the previous one.
        if (size_t(step) < allColor.size()) t->setColor(allColor[size_t(step)]);
        t->setText(kStepTexts[step]);
    }
    // Starts oversized and shrinks: at popScale 1, from 1.6 to 1, dipping slightly below before
    // settling.
    transform().setLocalScale(sl::Vec3(popScale * 1.6f, popScale * 1.6f, 1));
    sl::Tween::scale(gameObject(), sl::Vec3(popScale, popScale, 1), kPopTime).setEase(sl::EaseType::OutBack);
}

SL_REGISTER_COMPONENT(CountDown) {
    t.field("audioCount3", &CountDown::audioCount3)
        .field("audioCount0", &CountDown::audioCount0)
        .field("allColor", &CountDown::allColor)
        .field("popScale", &CountDown::popScale);
}
