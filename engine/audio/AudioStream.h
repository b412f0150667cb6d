#pragma once
// A cursor over a clip's samples for streamed playback: music and long files are handed to the
// device in small pieces instead of one buffer.
#include <cstdint>

namespace sl {

class AudioStream {
  public:
    virtual ~AudioStream() = default;
    /// Reads up to `frames` interleaved frames into `out`; returns the frames read, 0 at the end.
    virtual int read(int16_t* out, int frames) = 0;
    /// False while the samples are still being made; read() would wait for them.
    virtual bool ready() const { return true; }
    /// Moves the cursor to `frame` (clamped to the clip); false when the source cannot seek.
    virtual bool seek(int64_t frame) = 0;
};

}  // namespace sl
