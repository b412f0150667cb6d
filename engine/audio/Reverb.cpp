/*
 * Sends one scaled mono sample per call through six parallel combs and then three allpasses in
 * series, separately for each side, and adds the result to the caller's outputs. The delay lines
 * are ring buffers that hold the tail between calls, so samples must be fed in order.
 */
#include "engine/audio/Reverb.h"

namespace sl {
namespace {
// Mutually prime delay lengths (samples at 44.1 kHz) so the echoes do not pile into tones.
constexpr int kCombs[6] = {1116, 1188, 1277, 1356, 1422, 1491};
constexpr int kAllpasses[3] = {556, 441, 341};
// Extra delay on the right side, so the outputs differ although both get the same input.
constexpr int kStereoSpread = 23;
}  // namespace

// Size 0 to 1 maps to a feedback of 0.7 to 0.98, below 1 so the tail dies out.
Reverb::Reverb(float size, float damping, int sampleRate)
    : feedback_(0.7f + 0.28f * size), damp_(damping * 0.4f) {
    const double scale = double(sampleRate) / 44100.0;
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 6; ++i)
            combs_[ch][i].buf.assign(size_t((kCombs[i] + ch * kStereoSpread) * scale), 0.0f);
        for (int i = 0; i < 3; ++i)
            allpasses_[ch][i].buf.assign(size_t((kAllpasses[i] + ch * kStereoSpread) * scale),
                                         0.0f);
    }
}

float Reverb::comb(Comb& c, float in) {
    const float out = c.buf[c.pos];
    // Low-pass inside the feedback loop: highs lose more on each pass.
    c.store = out * (1.0f - damp_) + c.store * damp_;
    c.buf[c.pos] = in + c.store * feedback_;
    if (++c.pos >= c.buf.size()) c.pos = 0;
    return out;
}

float Reverb::allpass(Allpass& a, float in) {
    const float delayed = a.buf[a.pos];
    const float out = delayed - in;
    a.buf[a.pos] = in + delayed * 0.5f;
    if (++a.pos >= a.buf.size()) a.pos = 0;
    return out;
}

void Reverb::process(float in, float& left, float& right) {
    float out[2] = {0, 0};
    const float x = in * 0.015f;  // the comb bank has a large gain
    for (int ch = 0; ch < 2; ++ch) {
        for (Comb& c : combs_[ch]) out[ch] += comb(c, x);
        for (Allpass& a : allpasses_[ch]) out[ch] = allpass(a, out[ch]);
    }
    left += out[0];
    right += out[1];
}

}  // namespace sl
