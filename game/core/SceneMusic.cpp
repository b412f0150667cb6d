/*
 * Plays a scene's music through one audio source and hands the play position on through
 * Config::AudioTime. awake prepares the source, start settles clip and volume and then begins
 * playback, and update and onDestroy record the position. The clip has to be chosen before
 * playback starts, because the carried position is wrapped to that clip's length.
 */
#include "game/core/SceneMusic.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/AudioSetting.h"
#include "game/core/Config.h"
#include "game/core/StoredKeys.h"

SL_REGISTER_COMPONENT(SceneMusic) {
    t.field("carryPosition", &SceneMusic::carryPosition)
        .field("raceMusic", &SceneMusic::raceMusic)
        .field("audioMusic", &SceneMusic::audioMusic)
        .handler("PlayMusicBackground", &SceneMusic::PlayMusicBackground);
}

void SceneMusic::awake() {
    if (!audioMusic) audioMusic = gameObject().getComponent<sl::AudioSource>();
    if (sl::AudioSource* music = audioMusic.get()) {
        music->setLoop(true);
        // Playback must begin only in PlayMusicBackground, once clip, volume, position and muting
        // are settled.
        music->setPlayOnAwake(false);
    } else {
        sl::Log::warning("SceneMusic on '" + transform().path() + "': no AudioSource");
    }
}

void SceneMusic::start() {
    if (raceMusic) applyRaceMusic();
    if (sl::AudioSource* music = audioMusic.get()) music->setVolume(AudioSetting::StoredMusicVolume(engine().prefs()));
    PlayMusicBackground(true);
}

void SceneMusic::applyRaceMusic() {
    sl::AudioSource* music = audioMusic.get();
    if (!music) return;
    // A stored 9 is clamped to 5 and loads "music/music5"; an absent key reads 0 and loads
    // "music/music0". Only 1 skips loading.
    const int m = StoredKeys::musiccar.readClamped(engine().prefs(), 0, kLastMusic);
    if (m == kSceneOwnMusic) return;
    const std::string path = "music/music" + std::to_string(m);
    std::string error;
    if (auto clip = engine().resources().loadAsset<sl::AudioClip>(path, error))
        music->setClip(std::move(clip));
    else
        sl::Log::error("SceneMusic: race music '" + path + "': " + error + "; keeping the scene's own");
}

void SceneMusic::PlayMusicBackground(bool yes) {
    sl::AudioSource* music = audioMusic.get();
    if (!music) return;
    if (yes) {
        // The carried position may come from a longer clip, so it is wrapped: 130 s in a 60 s clip
        // resumes at 10 s. The length check keeps fmod from dividing by zero, which would give
        // NaN.
        if (carryPosition && music->clip() && music->clip()->length() > 0)
            music->setTime(std::fmod(std::max(Config::AudioTime, 0.0f), music->clip()->length()));
        if (!music->isPlaying() && !Config::muteMusic) music->play();
    } else {
        // The position is taken before the stop, while the source still holds it.
        if (carryPosition) Config::AudioTime = music->time();
        music->stop();
    }
}

void SceneMusic::update() {
    // Kept up to date rather than saved at the end: the next scene may start before this one's
    // objects are torn down.
    if (sl::AudioSource* music = audioMusic.get(); carryPosition && music && music->isPlaying())
        Config::AudioTime = music->time();
}

// Only a playing source may write the position. One that was stopped or never started because of
// muting would otherwise overwrite the value carried from before.
void SceneMusic::onDestroy() {
    if (sl::AudioSource* music = audioMusic.get(); carryPosition && music && music->isPlaying())
        Config::AudioTime = music->time();
}
