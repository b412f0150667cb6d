/*
 * Holds a sound either as PCM in memory or as a factory that opens decoding cursors, and gives
 * both the same stream interface. openStream() picks the factory when there is one and otherwise
 * wraps the stored samples in a MemoryStream.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/audio/ClipLoader.h"
#include "engine/content/Resources.h"

namespace sl {
namespace {

// Atomic, so clips built on different threads still get distinct serials.
std::atomic<uint64_t> g_nextSerial{1};

class MemoryStream : public AudioStream {
  public:
    MemoryStream(const std::vector<int16_t>& samples, int channels)
        : samples_(samples), channels_(channels) {}
    int read(int16_t* out, int frames) override {
        // Positions count frames, not samples: 1000 stereo samples are 500 frames, so a read of
        // 100 at frame 450 returns 50 and the next returns 0.
        const int64_t total = int64_t(samples_.size()) / channels_;
        const int n = int(std::min<int64_t>(frames, total - pos_));
        if (n <= 0) return 0;
        std::memcpy(out, samples_.data() + pos_ * channels_,
                    size_t(n) * channels_ * sizeof(int16_t));
        pos_ += n;
        return n;
    }
    bool seek(int64_t frame) override {
        pos_ = std::clamp<int64_t>(frame, 0, int64_t(samples_.size()) / channels_);
        return true;
    }

  private:
    const std::vector<int16_t>& samples_;  // the clip outlives its streams (voices hold it)
    int channels_;
    int64_t pos_ = 0;
};

}  // namespace

// Members initialise in declaration order, so the format and frame count are read from pcm before
// pcm_ takes it over.
AudioClip::AudioClip(std::string name, PcmBuffer pcm, bool streamed)
    : name_(std::move(name)),
      channels_(pcm.channels),
      sampleRate_(pcm.sampleRate),
      frames_(pcm.frames()),
      streamed_(streamed),
      pcm_(std::move(pcm)),
      serial_(g_nextSerial++) {}

// pcm_ stays empty here, so playback has to go through open_.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, int64_t frames,
                     StreamFactory open)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(frames),
      streamed_(true),
      open_(std::move(open)),
      serial_(g_nextSerial++) {}

std::unique_ptr<AudioStream> AudioClip::openStream() const {
    if (open_) return open_();
    return std::make_unique<MemoryStream>(pcm_.samples, channels_);
}

void AudioClip::registerLoader(Resources& resources) {
    resources.registerLoader<AudioClip>(
        [](Resources& r, const std::string& path, std::string& error) {
            return ClipLoader::load(r.contentRoot(), path, error);
        });
}

}  // namespace sl
