/*
 * Decodes Ogg Vorbis file images to interleaved 16-bit samples, either in one pass or piece by
 * piece during playback. Loading opens the image once to learn its length and channel count, then
 * picks between a clip that creates decoders on demand and one that holds all its samples. Both
 * paths drive stb_vorbis through a small owning handle, so early returns release the decoder too.
 */
#include "engine/audio/VorbisDecoder.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

// The one translation unit that compiles stb_vorbis.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>
#pragma GCC diagnostic pop

namespace sl {
namespace {

std::string vorbisError(int code) {
    switch (code) {
        case VORBIS_invalid_first_page:
        case VORBIS_missing_capture_pattern:
            return "not an Ogg file";
        case VORBIS_invalid_setup:
        case VORBIS_invalid_stream:
        case VORBIS_unexpected_eof:
            return "damaged or truncated Ogg Vorbis stream";
        case VORBIS_outofmem:
            return "out of memory";
        default:
            return "cannot decode Ogg Vorbis (error " + std::to_string(code) + ")";
    }
}

// Closes the decoder on scope exit; a failed open leaves v null and nothing is closed.
struct VorbisHandle {
    stb_vorbis* v = nullptr;
    ~VorbisHandle() {
        if (v) stb_vorbis_close(v);
    }
};

// Decodes from the shared file image; each playing voice gets its own decoder.
class VorbisStream : public AudioStream {
  public:
    VorbisStream(std::shared_ptr<const std::vector<uint8_t>> bytes, int channels)
        : bytes_(std::move(bytes)), channels_(channels) {
        int err = 0;
        // stb_vorbis reads the image in place, so bytes_ must outlive the decoder. h_ is declared
        // last and therefore destroyed first. A failed open leaves h_.v null, which read and seek
        // test.
        h_.v = stb_vorbis_open_memory(bytes_->data(), int(bytes_->size()), &err, nullptr);
    }
    // The library wants the buffer size in shorts but returns frames: 512 stereo frames are
    // requested as 1024. 0 means the end, or a decoder that did not open.
    int read(int16_t* out, int frames) override {
        if (!h_.v) return 0;
        return stb_vorbis_get_samples_short_interleaved(h_.v, channels_, out, frames * channels_);
    }
    bool seek(int64_t frame) override {
        // Clamped before the conversion to unsigned, where a negative frame would become a huge
        // position.
        return h_.v && stb_vorbis_seek(h_.v, unsigned(std::max<int64_t>(0, frame))) != 0;
    }

  private:
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    int channels_;
    VorbisHandle h_;
};

}  // namespace

bool VorbisDecoder::decode(const std::vector<uint8_t>& bytes, PcmBuffer& out, std::string& error) {
    int err = 0;
    VorbisHandle h;
    h.v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &err, nullptr);
    if (!h.v) {
        error = vorbisError(err);
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(h.v);
    const int channels = std::min(info.channels, 2);  // extra channels are dropped
    out.channels = channels;
    out.sampleRate = int(info.sample_rate);
    out.samples.clear();
    std::vector<int16_t> chunk(4096 * size_t(channels));
    for (;;) {
        // Returns frames per channel, so n is multiplied by channels below: a full stereo chunk is
        // 4096 frames, 8192 samples.
        const int n = stb_vorbis_get_samples_short_interleaved(h.v, channels, chunk.data(),
                                                               int(chunk.size()));
        if (n <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + n * channels);
    }
    if (out.samples.empty()) {
        error = "no audio in Ogg Vorbis stream";
        return false;
    }
    return true;
}

std::shared_ptr<AudioClip> VorbisDecoder::load(const std::string& name,
                                               std::shared_ptr<const std::vector<uint8_t>> bytes,
                                               float streamAboveSeconds, std::string& error) {
    int err = 0;
    VorbisHandle h;
    h.v = stb_vorbis_open_memory(bytes->data(), int(bytes->size()), &err, nullptr);
    if (!h.v) {
        error = vorbisError(err);
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(h.v);
    const int64_t frames = stb_vorbis_stream_length_in_samples(h.v);
    const int channels = std::min(info.channels, 2);
    // A length of 0 means it could not be determined, and the file is then decoded whole. 441000
    // frames at 44100 Hz last 10 s: streamed with a limit of 5, kept in memory with a limit of 10.
    if (frames > 0 && double(frames) / info.sample_rate > streamAboveSeconds) {
        // The lambda holds its own share of the file image, keeping it alive for streams created
        // long after this call.
        return std::make_shared<AudioClip>(
            name, channels, int(info.sample_rate), frames,
            [bytes, channels] { return std::make_unique<VorbisStream>(bytes, channels); });
    }
    PcmBuffer pcm;
    if (!decode(*bytes, pcm, error)) return nullptr;
    return std::make_shared<AudioClip>(name, std::move(pcm));
}

}  // namespace sl
