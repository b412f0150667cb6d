/*
 * Plays a randomly chosen clip through the object's AudioSource. The source is looked up on each
 * call, so without one the methods do nothing. Play and Stop are also registered as handlers, to
 * be called by name.
 */
#include "game/vehicle/Siren.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/core/Utils.h"

SL_REGISTER_COMPONENT(Siren) { t.field("a", &Siren::a).handler("Play", &Siren::Play).handler("Stop", &Siren::Stop); }

void Siren::start() {
    if (auto* s = gameObject().getComponent<sl::AudioSource>()) {
        s->setVolume(kVolume);
        s->setSpatialBlend(0);
    }
}

void Siren::Play() {
    auto* s = gameObject().getComponent<sl::AudioSource>();
    if (!s || a.empty()) return;
    // An empty slot in the list leaves the source's current clip and playback alone.
    if (auto& clip = a[size_t(Utils::nbRandom(int(a.size())))]) {
        s->setClip(clip);
        s->play();
    }
}

void Siren::Stop() {
    if (auto* s = gameObject().getComponent<sl::AudioSource>()) s->stop();
}
