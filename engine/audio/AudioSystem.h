#pragma once
// The audio module's part of the frame loop: owns the output device, registers the AudioClip
// loader, and after late update moves every playing source to where its object now is
// relative to the listener, applies volume, pitch, distance fall-off and the listener pause,
// and lets the device advance.
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/EngineSystem.h"

namespace sl {

class AudioClip;
class AudioListener;
class AudioSource;
class EngineContext;
class OpenALDevice;

enum class AudioOutput {
    Auto,      // the sound card, or Null when the engine runs headless
    Device,    // the sound card; silent (Null, one log line) when none opens
    Null,      // no output; play positions still advance with frame time
    Loopback,  // OpenAL Soft renders the real mix into memory (tests)
};

struct AudioSystemOptions {
    AudioOutput output = AudioOutput::Auto;
    int loopbackRate = 44100;
    /// Loopback: each frame renders its own duration of mix, kept for takeCapture().
    bool captureLoopback = true;
};

class AudioSystem : public EngineSystem {
  public:
    explicit AudioSystem(EngineContext& engine, AudioSystemOptions options = {});
    ~AudioSystem() override;

    const char* name() const override { return "audio"; }
    void render() override;

    /// The output in use: Device, Null or Loopback (never Auto).
    AudioOutput output() const { return output_; }
    /// Sample rate of the mix.
    int sampleRate() const;
    /// Loopback only: mixes `frames` more stereo frames now (interleaved floats); else empty.
    std::vector<float> renderMix(int frames);
    /// Loopback only: the mix the frames rendered so far (stereo, interleaved), then cleared.
    std::vector<float> takeCapture();
    /// Voices playing now (source clips and one-shots).
    size_t voiceCount() const;

  private:
    friend class AudioSource;
    friend class AudioListener;
    struct OneShot {
        VoiceId voice;
        AudioSource* owner;
        float volumeScale;
    };

    void add(AudioSource* source);
    void remove(AudioSource* source);
    void add(AudioListener* listener);
    void remove(AudioListener* listener);
    VoiceId start(AudioSource& source, std::shared_ptr<AudioClip> clip, int64_t frame, bool loop,
                  float volumeScale);
    void playOneShot(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale);
    /// Pushes a source's current parameters to its voice now (pause, resume).
    void refresh(AudioSource& source);
    void stopOneShots(AudioSource& source);
    VoiceParams paramsFor(const AudioSource& source, float volumeScale) const;
    void updateListenerPose();
    void reapEnded();

    EngineContext& engine_;
    AudioSystemOptions options_;
    AudioOutput output_ = AudioOutput::Null;
    std::unique_ptr<AudioDevice> device_;
    OpenALDevice* loopback_ = nullptr;  // device_ when rendering offline
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<OneShot> oneShots_;
    Vec3 listenerPosition_{0, 0, 0};
    Vec3 listenerRight_{1, 0, 0}, listenerUp_{0, 1, 0}, listenerForward_{0, 0, 1};
    double loopbackSeconds_ = 0;
    int64_t loopbackFrames_ = 0;
    std::vector<float> capture_;
};

}  // namespace sl
