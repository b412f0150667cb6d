/*
 * Steps an engine by hand in fixed slices of time, so sound tests advance on a clock they count
 * themselves. A tone computed in memory goes onto a source in the scene, and run() then drives the
 * frames of the engine that holds both scene and audio system. Listener pause and volume live
 * outside the engine, so they are set before it is built.
 */
#pragma once
// A headless engine with an audio system and tone clips, for the tests that play sounds.
#include <cmath>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace sl::test {

inline constexpr float kFrame = 0.02f;

inline std::shared_ptr<AudioClip> toneClip(float seconds, float hz, bool streamed) {
    PcmBuffer pcm;
    pcm.sampleRate = 44100;
    const int frames = int(seconds * 44100);
    for (int i = 0; i < frames; ++i)
        pcm.samples.push_back(
            PcmBuffer::toSample(0.5f * std::sin(2.0f * float(M_PI) * hz * float(i) / 44100)));
    return std::make_shared<AudioClip>("tone", std::move(pcm), streamed);
}

// A headless engine with an audio system; the listener pause is global, so reset it.
class AudioEngine {
  public:
    explicit AudioEngine(AudioOutput output) {
        AudioListener::setPaused(false);
        AudioListener::setVolume(1);
        EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.headless = true;
        engine = std::make_unique<Engine>(o);
        AudioSystemOptions a;
        a.output = output;
        audio = &engine->addSystem(std::make_unique<AudioSystem>(*engine, a));
    }
    ~AudioEngine() {
        engine.reset();
        AudioListener::setPaused(false);
    }
    void run(float seconds) {
        // Rounding to the nearest frame absorbs float error: 0.06 s is 3 frames, where truncating
        // a quotient just under 3 would run 2.
        for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) {
            now += kFrame;
            engine->frame(kFrame, now);
        }
    }
    AudioSource& source(const std::shared_ptr<AudioClip>& clip, const char* name = "Speaker") {
        auto& s = engine->scene().createObject(name).addComponent<AudioSource>();
        s.setClip(clip);
        return s;
    }
    std::unique_ptr<Engine> engine;
    // Points into the system that engine owns, so it is valid only while engine lives.
    AudioSystem* audio = nullptr;
    double now = 0;
};

}  // namespace sl::test
