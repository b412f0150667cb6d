#pragma once
// Output through OpenAL Soft: the system's sound card, or the loopback device that renders the
// real mix into memory (offline tests, no sound card needed). Short clips play from one shared
// buffer each; streamed clips (music, long files) through a small queue refilled every frame.
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace sl {

class OpenALDevice : public AudioDevice {
  public:
    /// Opens the default output device; null with the reason in `error` when none opens.
    static std::unique_ptr<OpenALDevice> openDefault(std::string& error);
    /// Opens a loopback device that renders stereo float frames at `sampleRate` on request.
    static std::unique_ptr<OpenALDevice> openLoopback(int sampleRate, std::string& error);
    ~OpenALDevice() override;

    const char* name() const override;
    int sampleRate() const override;
    VoiceId start(std::shared_ptr<const AudioClip> clip, int64_t startFrame,
                  const VoiceParams& params) override;
    void update(VoiceId voice, const VoiceParams& params) override;
    void release(VoiceId voice) override;
    bool playing(VoiceId voice) const override;
    int64_t position(VoiceId voice) const override;
    void seek(VoiceId voice, int64_t frame) override;
    void advance(float seconds) override;

    bool isLoopback() const;
    /// Loopback only: mixes `frames` stereo frames into `out` (interleaved floats).
    bool render(float* out, int frames);

  private:
    struct Impl;
    explicit OpenALDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sl
