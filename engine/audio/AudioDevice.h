#pragma once
// The output behind AudioSystem: voices (one playing clip each) with their mix parameters. The
// system computes gains and listener-relative positions itself, so every device applies the
// same laws: OpenAL Soft (a sound card, or the loopback device that renders offline) and the
// null device of headless runs, which only keeps play positions moving.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace sl {

class AudioClip;

using VoiceId = uint32_t;  // 0 = no voice

struct VoiceParams {
    float gain = 1;   // final linear gain (volume, distance law, listener volume)
    float pitch = 1;  // playback rate; 2 plays twice as fast and an octave up
    bool loop = false;
    bool paused = false;
    bool positional = false;  // panned from `position`, else centred
    Vec3 position{0, 0, 0};   // listener space: +X right, +Y up, +Z ahead, metres
};

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    /// Output sample rate of the mix.
    virtual int sampleRate() const = 0;
    /// Starts `clip` at `startFrame`; 0 when the device has no voice left (logged once).
    virtual VoiceId start(std::shared_ptr<const AudioClip> clip, int64_t startFrame,
                          const VoiceParams& params) = 0;
    /// Applies new parameters to a voice.
    virtual void update(VoiceId voice, const VoiceParams& params) = 0;
    /// Stops and frees a voice.
    virtual void release(VoiceId voice) = 0;
    /// False once a voice that does not loop has played to its end.
    virtual bool playing(VoiceId voice) const = 0;
    /// Play position in clip frames.
    virtual int64_t position(VoiceId voice) const = 0;
    /// Moves a voice's play position.
    virtual void seek(VoiceId voice, int64_t frame) = 0;
    /// Once per frame: `seconds` of unscaled frame time passed (the null device advances by
    /// it; OpenAL devices refill their streams).
    virtual void advance(float seconds) = 0;
};

}  // namespace sl
