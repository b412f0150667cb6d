#pragma once
// The device of headless runs and machines without sound: no output, but play positions move
// with frame time × pitch and clips end on time, so game logic that reads them behaves the
// same as with sound.
#include <unordered_map>

#include "engine/audio/AudioDevice.h"

namespace sl {

class NullAudioDevice : public AudioDevice {
  public:
    const char* name() const override { return "null"; }
    int sampleRate() const override { return 44100; }
    VoiceId start(std::shared_ptr<const AudioClip> clip, int64_t startFrame,
                  const VoiceParams& params) override;
    void update(VoiceId voice, const VoiceParams& params) override;
    void release(VoiceId voice) override;
    bool playing(VoiceId voice) const override;
    int64_t position(VoiceId voice) const override;
    void seek(VoiceId voice, int64_t frame) override;
    void advance(float seconds) override;

  private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double frame = 0;
        VoiceParams params;
        bool ended = false;
    };
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace sl
