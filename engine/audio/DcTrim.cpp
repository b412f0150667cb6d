/*
 * Two in-place passes over interleaved samples, with no state between calls. When both are used on
 * a loop, the offset goes first, because shifting the samples afterwards would move the zero
 * crossings.
 */
#include "engine/audio/DcTrim.h"

#include <algorithm>
#include <cmath>

namespace sl {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void removeDcOffset(std::vector<float>& interleaved, int channels, bool loop, size_t edgeFrames) {
    if (channels <= 0) return;
    const size_t frames = interleaved.size() / size_t(channels);
    if (frames == 0) return;
    // Capped at half the length so the two fades cannot overlap.
    const size_t edge = loop ? 0 : std::min(edgeFrames, frames / 2);
    // Window: raised-cosine fade-in, flat, fade-out; all ones for a loop.
    auto window = [&](size_t f) {
        if (edge == 0) return 1.0;
        const size_t fromEdge = std::min(f, frames - 1 - f);
        if (fromEdge >= edge) return 1.0;
        // With edge = 4 the first frame gets about 0.04 and the fourth about 0.96; the half-frame
        // shift keeps the steps symmetric.
        return 0.5 - 0.5 * std::cos(kPi * (double(fromEdge) + 0.5) / double(edge));
    };
    double windowSum = 0;
    for (size_t f = 0; f < frames; ++f) windowSum += window(f);
    if (windowSum <= 0) return;
    for (int c = 0; c < channels; ++c) {
        double sum = 0;
        for (size_t f = 0; f < frames; ++f) sum += interleaved[f * size_t(channels) + size_t(c)];
        // Subtracting offset × window takes out exactly the sum, so the mean becomes 0.
        const double offset = sum / windowSum;
        for (size_t f = 0; f < frames; ++f)
            interleaved[f * size_t(channels) + size_t(c)] -= float(offset * window(f));
    }
}

size_t startLoopAtZeroCrossing(std::vector<float>& interleaved, int channels, size_t searchFrames) {
    if (channels <= 0) return 0;
    const size_t frames = interleaved.size() / size_t(channels);
    if (frames < 2) return 0;
    const size_t ch = size_t(channels);
    auto level = [&](size_t f) {
        float sum = 0;
        // Magnitudes are summed so that +0.5 left and -0.5 right count as 1 instead of cancelling
        // to silence.
        for (size_t c = 0; c < ch; ++c) sum += std::fabs(interleaved[f * ch + c]);
        return sum;
    };
    size_t best = 0;
    float bestLevel = level(0);
    for (size_t f = 1; f < std::min(searchFrames, frames); ++f) {
        const float l = level(f);
        // Strictly less, so ties keep the earliest frame.
        if (l < bestLevel) {
            best = f;
            bestLevel = l;
        }
    }
    if (best != 0)
        std::rotate(interleaved.begin(), interleaved.begin() + std::ptrdiff_t(best * ch), interleaved.end());
    return best;
}

}  // namespace sl
