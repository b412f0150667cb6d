#pragma once
// Interleaved 16-bit samples with their layout: what decoders and synthesisers hand over.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sl {

struct PcmBuffer {
    int channels = 1;
    int sampleRate = 44100;
    std::vector<int16_t> samples;  // interleaved

    int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
    /// One float sample, clamped to [-1, 1], rounded to 16 bits.
    static int16_t toSample(float x) {
        return int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    }
    /// Converts float samples (clamped to [-1, 1]) by rounding, so equal input gives equal output.
    static PcmBuffer fromFloat(const std::vector<float>& interleaved, int channels, int sampleRate);
};

}  // namespace sl
