/*
 * Connects sources and listeners to one output device and drives it once per frame. Sources and
 * listeners register themselves as raw pointers and must be removed before they die; one-shot
 * voices are owned here and refer back to their source. render() reads the listener pose, pushes
 * fresh parameters to the voices, advances the device, captures loopback sound if there is any,
 * and last frees the voices that have ended.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenALDevice.h"
#include "engine/core/Log.h"
#include "engine/scene/DumpHooks.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace sl {
namespace {
// Loopback captures longer than this keep only their most recent part.
constexpr double kMaxCaptureSeconds = 120.0;
}  // namespace

AudioSystem::AudioSystem(EngineContext& engine, AudioSystemOptions options)
    : engine_(engine), options_(options) {
    // Run dumps list every object with a sound and show what it plays, so tests can hear a
    // headless run: "heard" is false while the source is stopped, muted or held by the pause.
    DumpHooks& hooks = engine.dumpHooks();
    hooks.addObjectFilter([](const GameObject& go) { return go.getComponent<AudioSource>() != nullptr; });
    hooks.addObjectProbe([](const GameObject& go, nlohmann::json& entry) {
        const auto* s = go.getComponent<AudioSource>();
        if (!s) return;
        // Worked out separately because isPlaying() stays true under the listener pause.
        const bool held = AudioListener::paused() && !s->ignoreListenerPause();
        entry["audio"] = {{"clip", s->clip() ? s->clip()->name() : std::string()},
                          {"playing", s->isPlaying()},
                          {"heard", s->isPlaying() && !held && !s->mute() && s->volume() > 0},
                          {"time", s->time()},
                          {"volume", s->volume()},
                          {"pitch", s->pitch()}};
    });
    AudioClip::registerLoader(engine.resources());
    AudioOutput wanted = options.output;
    // Auto means silent for a headless engine and the sound card otherwise.
    if (wanted == AudioOutput::Auto)
        wanted = engine.headless() ? AudioOutput::Null : AudioOutput::Device;
    std::string error;
    if (wanted == AudioOutput::Device) {
        if (auto dev = OpenALDevice::openDefault(error)) {
            device_ = std::move(dev);
            output_ = AudioOutput::Device;
        } else {
            Log::info("Audio: " + error + ", running silent");
        }
    } else if (wanted == AudioOutput::Loopback) {
        if (auto dev = OpenALDevice::openLoopback(options.loopbackRate, error)) {
            // A borrowed pointer, taken before the move; device_ owns the object, and loopback_
            // gives access to its render().
            loopback_ = dev.get();
            device_ = std::move(dev);
            output_ = AudioOutput::Loopback;
        } else {
            Log::warning("Audio: " + error + "; using the null device");
        }
    }
    // Catches both a failed open and an explicit request for Null, so device_ is set from here on
    // and the other methods use it unchecked.
    if (!device_) {
        device_ = std::make_unique<NullAudioDevice>();
        output_ = AudioOutput::Null;
    }
}

AudioSystem::~AudioSystem() {
    // Sources may outlive the system, so each one drops its pointer and its voice id first.
    for (AudioSource* s : sources_) s->detachFromSystem();
    for (const OneShot& o : oneShots_) device_->release(o.voice);
}

int AudioSystem::sampleRate() const {
    return device_->sampleRate();
}

size_t AudioSystem::voiceCount() const {
    size_t n = oneShots_.size();
    // The comparison adds 1 for each source that holds a voice, paused ones included.
    for (const AudioSource* s : sources_) n += s->voice_ != 0;
    return n;
}

void AudioSystem::add(AudioSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void AudioSystem::remove(AudioSource* source) {
    // One-shots keep a pointer to their owner that render() dereferences, so they must go before
    // the source does.
    stopOneShots(*source);
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void AudioSystem::add(AudioListener* listener) {
    // Removing first avoids a duplicate entry and moves a listener that is enabled again to the
    // back.
    remove(listener);
    listeners_.push_back(listener);  // the last one enabled is the one that hears
}

void AudioSystem::remove(AudioListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

VoiceParams AudioSystem::paramsFor(const AudioSource& source, float volumeScale) const {
    const Vec3 d = source.transform().position() - listenerPosition_;
    // Projects the world offset onto the listener's axes. For a listener at the origin with right
    // +X and forward +Z, a source 3 m to the right and 4 m ahead gives (3, 0, 4), so its distance
    // is 5.
    const Vec3 relative(glm::dot(d, listenerRight_), glm::dot(d, listenerUp_),
                        glm::dot(d, listenerForward_));
    VoiceParams p = source.currentParams(AudioListener::volume() * volumeScale, relative);
    // Either pause holds the voice, but only the source's own flag is stored in it, so lifting the
    // listener pause leaves a paused source paused.
    p.paused = source.paused_ || (AudioListener::paused() && !source.ignoreListenerPause());
    return p;
}

VoiceId AudioSystem::start(AudioSource& source, std::shared_ptr<AudioClip> clip, int64_t frame,
                           bool loop, float volumeScale) {
    // The pose may have changed since the last render(), and a new voice should begin with the
    // right gain and panning.
    updateListenerPose();
    VoiceParams p = paramsFor(source, volumeScale);
    // Overrides the source's own loop setting, which a one-shot must not inherit.
    p.loop = loop;
    return device_->start(std::move(clip), frame, p);
}

void AudioSystem::playOneShot(AudioSource& source, std::shared_ptr<AudioClip> clip,
                              float volumeScale) {
    // A start that fails returns 0 and is not recorded, so every entry in oneShots_ has a real
    // voice.
    if (VoiceId v = start(source, std::move(clip), 0, false, volumeScale))
        oneShots_.push_back({v, &source, volumeScale});
}

void AudioSystem::refresh(AudioSource& source) {
    // The scale is 1 because this is the source's main clip; one-shots carry their own scale.
    if (source.voice_) device_->update(source.voice_, paramsFor(source, 1.0f));
}

void AudioSystem::stopOneShots(AudioSource& source) {
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        if (it->owner == &source) {
            device_->release(it->voice);
            it = oneShots_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioSystem::updateListenerPose() {
    if (listeners_.empty())
        return;  // keep the last pose: a camera switch should not jump to the origin
    // The most recently enabled listener is at the back. When it is removed, the one before it
    // takes over.
    const Transform& t = listeners_.back()->transform();
    listenerPosition_ = t.position();
    listenerRight_ = t.right();
    listenerUp_ = t.up();
    listenerForward_ = t.forward();
}

void AudioSystem::reapEnded() {
    for (AudioSource* s : sources_)
        if (s->voice_ && !device_->playing(s->voice_)) {
            // A clip that ran out ends in the same state as after stop(): no voice, not paused,
            // play head at 0. The source's one-shots may still be sounding.
            device_->release(s->voice_);
            s->voice_ = 0;
            s->paused_ = false;
            s->startTime_ = 0;
        }
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        if (!device_->playing(it->voice)) {
            device_->release(it->voice);
            // erase() invalidates the iterator and returns the next one, so the loop steps forward
            // only in the other branch.
            it = oneShots_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioSystem::render() {
    updateListenerPose();
    for (AudioSource* s : sources_)
        if (s->voice_) device_->update(s->voice_, paramsFor(*s, 1.0f));
    for (const OneShot& o : oneShots_) {
        VoiceParams p = paramsFor(*o.owner, o.volumeScale);
        // paramsFor() copies the source's loop flag, which would make a one-shot of a looping
        // source repeat forever.
        p.loop = false;
        device_->update(o.voice, p);
    }
    // The audio clock of the game is the frame clock: time scale does not slow sounds down.
    const float dt = engine_.time().unscaledDeltaTime();
    device_->advance(dt);
    if (loopback_) {
        // Rounded against the running total, so frame times like 0.02 s (not exact in binary)
        // render exactly their share over many frames.
        loopbackSeconds_ += double(dt);
        // At 44100 Hz, frames of 0.016 s are worth 705.6 samples each. The running totals round to
        // 706, 1411 and 2117, so the steps are 706, 705 and 706 and the error does not build up.
        const int64_t due = std::llround(loopbackSeconds_ * sampleRate());
        const int frames = int(due - loopbackFrames_);
        loopbackFrames_ = due;
        if (frames > 0) {
            std::vector<float> mix = renderMix(frames);
            if (options_.captureLoopback) {
                capture_.insert(capture_.end(), mix.begin(), mix.end());
                // Counted in floats, two per frame: at 48000 Hz the 120 seconds come to 11,520,000
                // values. The oldest are erased from the front.
                const size_t cap = size_t(kMaxCaptureSeconds * sampleRate()) * 2;
                if (capture_.size() > cap)
                    capture_.erase(capture_.begin(), capture_.end() - long(cap));
            }
        }
    }
    // Runs after advance(), so a voice that finished during this frame is freed in the same frame.
    reapEnded();
}

std::vector<float> AudioSystem::renderMix(int frames) {
    // Gives an empty mix on devices other than the loopback one.
    if (!loopback_ || frames <= 0) return {};
    std::vector<float> out(size_t(frames) * 2, 0.0f);
    loopback_->render(out.data(), frames);
    return out;
}

std::vector<float> AudioSystem::takeCapture() {
    std::vector<float> out;
    // The swap leaves capture_ empty, so each call returns just the sound captured since the one
    // before.
    out.swap(capture_);
    return out;
}

}  // namespace sl
