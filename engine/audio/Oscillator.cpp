/*
 * Maps wave names to shapes and generates one sample per call from a running phase. Each call
 * turns the frequency into a phase step, computes the output at the current phase, then advances
 * and wraps it, so pitch can change between samples without a jump in phase. The noise shapes
 * ignore the phase and draw from the caller's generator, with pink and brown keeping filter memory
 * in the object; a voice therefore needs its own oscillator.
 */
#include "engine/audio/Oscillator.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SynthRandom.h"

namespace sl {
namespace {

constexpr float kTwoPi = 6.28318530717959f;

// Residual that removes the step discontinuity of a naive wave around phase t (dt = step).
float polyBlep(float t, float dt) {
    // Just after the wrap: t = 0 gives -1, so a saw at phase 0 becomes 2*0 - 1 + 1 = 0, the middle
    // of its jump. With dt = 0 neither branch runs, so nothing divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

}  // namespace

bool parseWave(std::string_view name, Wave& out) {
    static constexpr std::pair<std::string_view, Wave> kNames[] = {
        {"sine", Wave::Sine},         {"square", Wave::Square}, {"saw", Wave::Saw},
        {"triangle", Wave::Triangle}, {"noise", Wave::Noise},   {"pink", Wave::Pink},
        {"brown", Wave::Brown}};
    for (auto& [n, w] : kNames)
        if (n == name) {
            out = w;
            return true;
        }
    return false;
}

float Oscillator::next(float freqHz, float sampleRate, SynthRandom& rng, const float* harmonics,
                       int harmonicCount) {
    // Negative frequencies run as positive ones, and the step stops at half a cycle, the Nyquist
    // limit.
    const float dt = std::clamp(std::fabs(freqHz) / sampleRate, 0.0f, 0.5f);
    float out = 0;
    switch (wave_) {
        case Wave::Sine:
            if (harmonics && harmonicCount > 0) {
                // sin(k x) by the Chebyshev recurrence: one sin and one cos per sample.
                const float s1 = std::sin(kTwoPi * phase_), c2 = 2.0f * std::cos(kTwoPi * phase_);
                float prev = 0, cur = s1;
                for (int k = 0; k < harmonicCount; ++k) {
                    // Partials above Nyquist would fold back as noise: drop them.
                    if (dt * float(k + 1) >= 0.5f) break;
                    out += harmonics[k] * cur;
                    // sin((k+2)x) = 2cos(x) * sin((k+1)x) - sin(kx), which is why `prev` starts at
                    // sin(0) = 0.
                    const float next = c2 * cur - prev;
                    prev = cur;
                    cur = next;
                }
            } else {
                out = std::sin(kTwoPi * phase_);
            }
            break;
        case Wave::Saw:
            out = 2.0f * phase_ - 1.0f - polyBlep(phase_, dt);
            break;
        case Wave::Square: {
            out = phase_ < width_ ? 1.0f : -1.0f;
            out += polyBlep(phase_, dt);
            // The falling edge sits at width_, so shift the phase to put it at 0: width 0.25 and
            // phase 0.1 give -0.15, wrapped to 0.85.
            float t2 = phase_ - width_;
            if (t2 < 0) t2 += 1.0f;
            out -= polyBlep(t2, dt);
            break;
        }
        case Wave::Triangle:
            // Harmonics fall off as 1/n^2: the naive form aliases too little to hear.
            out = 1.0f - 4.0f * std::fabs(phase_ - 0.5f);
            break;
        case Wave::Noise:
            out = rng.bipolar();
            break;
        case Wave::Pink: {
            // Paul Kellet's refined pink filter over white noise.
            const float w = rng.bipolar();
            pink_[0] = 0.99886f * pink_[0] + w * 0.0555179f;
            pink_[1] = 0.99332f * pink_[1] + w * 0.0750759f;
            pink_[2] = 0.96900f * pink_[2] + w * 0.1538520f;
            pink_[3] = 0.86650f * pink_[3] + w * 0.3104856f;
            pink_[4] = 0.55000f * pink_[4] + w * 0.5329522f;
            pink_[5] = -0.7616f * pink_[5] - w * 0.0168980f;
            out = (pink_[0] + pink_[1] + pink_[2] + pink_[3] + pink_[4] + pink_[5] + pink_[6] +
                   w * 0.5362f) *
                  0.11f;
            // Stored after the sum, so this term adds the previous sample's white noise.
            pink_[6] = w * 0.115926f;
            break;
        }
        case Wave::Brown:
            brown_ = std::clamp(brown_ * 0.998f + rng.bipolar() * 0.04f, -1.0f, 1.0f);
            out = brown_ * 2.5f;
            break;
    }
    phase_ += dt;
    if (phase_ >= 1.0f) phase_ -= std::floor(phase_);
    return out;
}

}  // namespace sl
