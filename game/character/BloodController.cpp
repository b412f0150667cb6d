/*
 * Plays the character's hurt and hit sounds and spawns blood, but only from death on. The
 * component sleeps after awake until GoDeath enables it; from then on GetColisionFromPart reacts
 * to impacts, and update counts down the pause between them.
 */
#include "game/character/BloodController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/core/Config.h"
#include "game/core/Utils.h"

SL_REGISTER_COMPONENT(BloodController) {
    using C = BloodController;
    t.field("isMale", &C::isMale)
        .field("audioHurtM", &C::audioHurtM)
        .field("audioHurtF", &C::audioHurtF)
        .field("audioHit", &C::audioHit)
        .field("effectBlood", &C::effectBlood)
        .field("effectBloodGreen", &C::effectBloodGreen)
        .field("myAudio", &C::myAudio)
        .field("isDead", &C::isDead)
        .field("waitNextSound", &C::waitNextSound)
        .field("hits", &C::hits)
        .state("isDead", &C::isDead)
        .state("hits", &C::hits);
}

void BloodController::awake() {
    Config::MyBlood = this;
    if (!myAudio) myAudio = gameObject().getComponent<sl::AudioSource>();
    setEnabled(false);
}

void BloodController::onDestroy() {
    // Clears the global only if it still points here, so a controller registered later is kept.
    if (Config::MyBlood.get() == this) Config::MyBlood = nullptr;
}

void BloodController::GoDeath() {
    // Death counts once; repeated calls do not replay the hurt sound.
    if (isDead) return;
    setEnabled(true);
    isDead = true;
    PlayHurt();
}

void BloodController::PlayHurt() { playOne(isMale ? audioHurtM : audioHurtF); }
void BloodController::PlayHit() { playOne(audioHit); }

void BloodController::playOne(const std::vector<std::shared_ptr<sl::AudioClip>>& clips) {
    sl::AudioSource* source = myAudio.get();
    if (!source || clips.empty()) return;
    source->setClip(clips[size_t(Utils::nbRandom(int(clips.size())))]);
    source->play();
}

void BloodController::update() {
    if (waitNextSound > 0) waitNextSound -= time().deltaTime();
}

void BloodController::GetColisionFromPart(const sl::Vec3& pos, float velocity) {
    // One pause covers all body parts, so several parts landing together give a single hit.
    if (!isDead || velocity < kMinImpact || waitNextSound > 0) return;
    waitNextSound = kSoundPause;
    ++hits;
    PlayHit();
    // Green blood needs both the setting and a path; otherwise the normal effect is used. The hit
    // has already been counted and heard, even if nothing is spawned.
    const std::string& path = Config::greenBlood && !effectBloodGreen.empty() ? effectBloodGreen : effectBlood;
    if (path.empty()) return;
    std::string error;
    auto prefab = engine().resources().loadPrefab(path, error);
    if (!prefab) {
        sl::Log::warning("BloodController: '" + path + "' not spawned (" + error + ")");
        return;
    }
    sl::instantiate(scene(), *prefab, pos + sl::Vec3(0, 0.3f, 0), sl::Quat(1, 0, 0, 0));
}
