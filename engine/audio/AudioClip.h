#pragma once
// A sound asset: samples in memory (effects, synthesised patches, generated music) or a file
// decoded as it plays (long Ogg files). Loaded by path through Resources: "sounds/Horn" renders
// content/sounds/Horn.json, "music/menu" generates content/music/menu.json, and paths ending in
// .wav or .ogg decode that file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/audio/PcmBuffer.h"

namespace sl {

class Resources;

class AudioClip {
  public:
    using StreamFactory = std::function<std::unique_ptr<AudioStream>()>;

    /// A clip held in memory; `streamed` plays it through small buffers (long music loops).
    AudioClip(std::string name, PcmBuffer pcm, bool streamed = false);
    /// A clip decoded while it plays; `open` makes an independent cursor per playing voice.
    AudioClip(std::string name, int channels, int sampleRate, int64_t frames, StreamFactory open);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return frames_; }
    /// Length in seconds.
    float length() const { return sampleRate_ > 0 ? float(double(frames_) / sampleRate_) : 0.0f; }
    /// True when devices should stream it rather than upload it whole.
    bool streamed() const { return streamed_; }
    /// The samples of an in-memory clip (empty for clips decoded while playing).
    const std::vector<int16_t>& samples() const { return pcm_.samples; }
    /// A new read cursor at frame 0 (works for every clip).
    std::unique_ptr<AudioStream> openStream() const;
    /// Process-unique id, so device caches never confuse a freed clip with a new one.
    uint64_t serial() const { return serial_; }

    /// Registers the AudioClip loader (patches, music, .wav, .ogg) with `resources`.
    static void registerLoader(Resources& resources);

  private:
    std::string name_;
    int channels_ = 1;
    int sampleRate_ = 44100;
    int64_t frames_ = 0;
    bool streamed_ = false;
    PcmBuffer pcm_;
    StreamFactory open_;
    uint64_t serial_;
};

}  // namespace sl
