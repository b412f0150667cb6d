#pragma once
// Renders a MusicLoop to stereo samples. Notes and echoes that run past the end of the loop
// wrap to its start, so the loop repeats without a seam.
#include <cstdint>
#include <vector>

#include "engine/audio/PcmBuffer.h"

namespace sl {

struct MusicLoop;

class MusicGenerator {
  public:
    /// Interleaved stereo floats in [-1, 1], MusicLoop::seconds() long.
    static std::vector<float> render(const MusicLoop& loop);
    /// Frames render() produces for `loop` (known before rendering).
    static int64_t frameCount(const MusicLoop& loop);
    /// The same as 16-bit stereo PCM.
    static PcmBuffer renderPcm(const MusicLoop& loop);
};

}  // namespace sl
