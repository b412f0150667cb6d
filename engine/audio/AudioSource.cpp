/*
 * Turns a component's settings and play calls into one device voice, reached through the
 * AudioSystem. voice_ is nonzero while the clip has a voice, paused or not; without one,
 * startTime_ holds the play head. Setters just store values, which reach the device when the
 * system next computes the source's parameters. system_ is set from onEnable() to onDisable(), and
 * playback calls outside that span start nothing.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Registry.h"
#include "engine/scene/EngineContext.h"

namespace sl {

float rolloffGain(AudioRolloff law, float minDistance, float maxDistance, float distance) {
    // The small floor keeps the division below away from zero, and hi is never below lo even if
    // the two distances are set the wrong way round.
    const float lo = std::max(minDistance, 1e-4f);
    const float hi = std::max(maxDistance, lo);
    if (distance <= lo) return 1.0f;
    if (law == AudioRolloff::Linear)
        return hi > lo ? std::max(0.0f, 1.0f - (distance - lo) / (hi - lo)) : 0.0f;
    // With minDistance 1 and maxDistance 500, a source 4 m away gets 0.25, and anything beyond 500
    // m stays at 0.002.
    return lo / std::min(distance, hi);  // holds its level past maxDistance
}

AudioSource::~AudioSource() {
    if (system_) system_->remove(this);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // Needs the old voice id, so it comes before the reset. One-shots have voices of their own and
    // are left alone.
    if (voice_ && system_) system_->device_->release(voice_);
    voice_ = 0;
    paused_ = false;
    startTime_ = 0;
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}
void AudioSource::setPitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.0f, 8.0f);
}
void AudioSource::setSpatialBlend(float blend) {
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
}
void AudioSource::setMinDistance(float metres) {
    minDistance_ = std::max(0.0f, metres);
}
void AudioSource::setMaxDistance(float metres) {
    maxDistance_ = std::max(0.0f, metres);
}

VoiceParams AudioSource::currentParams(float listenerGain, const Vec3& relative) const {
    const float distance = glm::length(relative);
    const float fade = rolloffGain(rolloff_, minDistance_, maxDistance_, distance);
    VoiceParams p;
    // The blend mixes full level with the faded level: volume 0.8, blend 0.5 and fade 0.2 give 0.8
    // * (0.5 + 0.1) = 0.48 before the listener gain.
    p.gain = mute_ ? 0.0f : volume_ * (1.0f - spatialBlend_ + spatialBlend_ * fade) * listenerGain;
    p.pitch = pitch_;
    p.loop = loop_;
    // Panning is all or nothing: a source at least half 3D is placed, one mostly 2D is centred.
    p.positional = spatialBlend_ >= 0.5f && distance > 1e-4f;
    p.position = relative;
    return p;
}

void AudioSource::play() {
    if (!system_ || !clip_) return;
    // A paused voice must be tested first, or play() would rewind it instead of resuming it.
    if (voice_ && paused_) {
        unPause();
        return;
    }
    if (voice_) {
        system_->device_->seek(voice_, 0);
        return;
    }
    // The play head becomes a whole frame: 0.5 s at 44100 Hz is frame 22050. A start that gets no
    // voice leaves voice_ at 0, so the source counts as stopped.
    const int64_t frame = int64_t(std::floor(double(startTime_) * clip_->sampleRate()));
    voice_ = system_->start(*this, clip_, frame, loop_, 1.0f);
    paused_ = false;
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!system_ || !clip) return;
    system_->playOneShot(*this, std::move(clip), std::max(0.0f, volumeScale));
}

void AudioSource::stop() {
    if (system_) {
        if (voice_) system_->device_->release(voice_);
        system_->stopOneShots(*this);
    }
    voice_ = 0;
    paused_ = false;
    startTime_ = 0;
}

void AudioSource::pause() {
    if (!voice_ || paused_) return;
    paused_ = true;
    // Pushes the new state to the device now rather than at the next render(). A nonzero voice_
    // implies system_ is set, since both are cleared together.
    system_->refresh(*this);
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    if (system_) system_->refresh(*this);
}

bool AudioSource::isPlaying() const {
    return voice_ != 0 && !paused_;
}

float AudioSource::time() const {
    if (!voice_ || !clip_ || !system_) return startTime_;
    return float(double(system_->device_->position(voice_)) / clip_->sampleRate());
}

void AudioSource::setTime(float seconds) {
    const float length = clip_ ? clip_->length() : 0.0f;
    // Without a clip the length is 0, so the play head is forced to 0.
    seconds = std::clamp(seconds, 0.0f, length);
    if (voice_ && system_) {
        system_->device_->seek(voice_, int64_t(std::floor(double(seconds) * clip_->sampleRate())));
    } else {
        startTime_ = seconds;
    }
}

void AudioSource::onEnable() {
    system_ = engine().system<AudioSystem>();
    if (!system_) return;
    system_->add(this);
    if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() {
    // Must run while system_ is still set, because releasing the voice and the one-shots goes
    // through it.
    stop();
    if (system_) system_->remove(this);
    system_ = nullptr;
}

void AudioSource::onDestroy() {
    // A null system_ means onDisable() has already run or there was nothing to detach from.
    if (system_) onDisable();
}

// Called by the AudioSystem as it is destroyed; clearing system_ keeps this source from calling
// back into it later.
void AudioSource::detachFromSystem() {
    system_ = nullptr;
    voice_ = 0;
    paused_ = false;
}

SL_REGISTER_COMPONENT(AudioSource) {
    // Properties go through the setters, so values set by name get the same clamping as those set
    // from code.
    t.property("clip", &AudioSource::clip, &AudioSource::setClip)
        .property("loop", &AudioSource::loop, &AudioSource::setLoop)
        .property("volume", &AudioSource::volume, &AudioSource::setVolume)
        .property("pitch", &AudioSource::pitch, &AudioSource::setPitch)
        .property("mute", &AudioSource::mute, &AudioSource::setMute)
        .property("spatialBlend", &AudioSource::spatialBlend, &AudioSource::setSpatialBlend)
        .property("rolloff", &AudioSource::rolloff, &AudioSource::setRolloff)
        .property("minDistance", &AudioSource::minDistance, &AudioSource::setMinDistance)
        .property("maxDistance", &AudioSource::maxDistance, &AudioSource::setMaxDistance)
        .property("ignoreListenerPause", &AudioSource::ignoreListenerPause,
                  &AudioSource::setIgnoreListenerPause)
        .property("playOnAwake", &AudioSource::playOnAwake, &AudioSource::setPlayOnAwake)
        .handler("Play", &AudioSource::play)
        .handler("Stop", &AudioSource::stop)
        .handler("Pause", &AudioSource::pause)
        .handler("UnPause", &AudioSource::unPause);
}

}  // namespace sl
