/*
 * Turns a filter type, cutoff and q into the five coefficients that process() applies to each
 * sample, leaving the stored samples alone so the response can change in mid-signal.
 */
#include "engine/audio/Biquad.h"

#include <algorithm>
#include <cmath>

namespace sl {

void Biquad::configure(FilterType type, float cutoffHz, float q, float sampleRate) {
    const float nyquist = sampleRate * 0.5f;
    // At 44100 Hz the ceiling is 20947.5 Hz, which keeps sin(w0), and so alpha, above zero.
    const float f = std::clamp(cutoffHz, 10.0f, nyquist * 0.95f);
    const float w0 = 2.0f * 3.14159265358979f * f / sampleRate;
    const float cw = std::cos(w0);
    const float alpha = std::sin(w0) / (2.0f * std::max(q, 0.05f));
    float b0, b1, b2;
    switch (type) {
        case FilterType::LowPass:
            b0 = (1 - cw) * 0.5f;
            b1 = 1 - cw;
            b2 = b0;
            break;
        case FilterType::HighPass:
            b0 = (1 + cw) * 0.5f;
            b1 = -(1 + cw);
            b2 = b0;
            break;
        case FilterType::BandPass:
        default:  // constant 0 dB peak gain
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    // process() has no a0 term, so it is divided out here.
    const float a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cw / a0;
    a2_ = (1 - alpha) / a0;
}

}  // namespace sl
