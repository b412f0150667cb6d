/*
 * Turns a sound patch, or one note of a layer, into mono float samples. render() places the
 * repeats of its layers in a shared buffer, renderUnison splits a copy into detuned voices, and
 * renderVoice runs oscillator, filters, drive and envelope and adds the result to that buffer. The
 * mix then passes master filters, loop fold, DC removal, normalising and a clamp, in that order.
 * One generator is handed down the calls, so the order of draws shapes the sound.
 */
#include "engine/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Biquad.h"
#include "engine/audio/DcTrim.h"
#include "engine/audio/Oscillator.h"
#include "engine/audio/SoundPatch.h"
#include "engine/audio/SynthRandom.h"

namespace sl {
namespace {

constexpr float kTwoPi = 6.28318530717959f;
constexpr int kControlBlock = 16;  // samples between filter coefficient updates
constexpr float kEdgeSeconds = 0.01f;        // one-shots keep their first and last 10 ms as made
constexpr float kZeroSearchSeconds = 0.02f;  // how far into a loop its start may move

// Holds `start` through the delay, then moves to `to` over `time`. The exponential form needs both
// ends above zero, else it is linear. Halfway from 400 to 100 it gives 200, the linear form 250.
float sweepValue(float start, const SweepDef& s, float t) {
    if (!s.active || t <= s.delay) return start;
    if (s.time <= 0 || t >= s.delay + s.time) return s.to;
    const float u = (t - s.delay) / s.time;
    if (s.exponential && start > 0 && s.to > 0) return start * std::pow(s.to / start, u);
    return start + (s.to - start) * u;
}

// Low-frequency oscillator in [-1, 1]; `hold` keeps the random step of the noise shape.
float lfoValue(const LfoDef& lfo, float t, SynthRandom& rng, float& hold, float& lastCycle) {
    const float cycles = lfo.rate * t;
    const float p = cycles - std::floor(cycles);
    switch (lfo.shape) {
        case Wave::Square:
            return p < 0.5f ? 1.0f : -1.0f;
        case Wave::Triangle:
            return 1.0f - 4.0f * std::fabs(p - 0.5f);
        case Wave::Saw:
            return 2.0f * p - 1.0f;
        case Wave::Noise:
            // A new step is drawn only when the whole cycle number changes. Callers start
            // lastCycle at -1, so the first call at t = 0 (cycle 0) draws one.
            if (std::floor(cycles) != lastCycle) {
                lastCycle = std::floor(cycles);
                hold = rng.bipolar();
            }
            return hold;
        default:
            return std::sin(kTwoPi * p);
    }
}

float decayCurve(float u, bool exponential) {
    // exp(-5u) reaches -43 dB at u = 1; times (1 - u) so it lands exactly on 0.
    return exponential ? std::exp(-5.0f * u) * (1.0f - u) : 1.0f - u;
}

float envelopeAt(const EnvelopeDef& e, float t, float length) {
    auto held = [&](float time) {
        if (time < e.attack) return time / e.attack;
        if (e.decay <= 0) return e.sustain;
        const float u = std::min((time - e.attack) / e.decay, 1.0f);
        return e.sustain + (1.0f - e.sustain) * decayCurve(u, e.exponential);
    };
    const float releaseStart = std::max(0.0f, length - e.release);
    if (t < releaseStart || e.release <= 0) return held(t);
    const float u = std::min((t - releaseStart) / e.release, 1.0f);
    // The release fades from the level held at releaseStart, so nothing jumps. With length 1 and
    // release 0.2, a linear fade at 0.9 gives half of held(0.8).
    return held(releaseStart) * decayCurve(u, e.exponential);
}

// Dividing by tanh(1 + drive) keeps an input of 1 at 1 whatever the drive, while quieter input is
// lifted: drive 1 turns 0.5 into about 0.79.
float saturate(float x, float drive) {
    if (drive <= 0) return x;
    return std::tanh(x * (1.0f + drive)) / std::tanh(1.0f + drive);
}

struct FilterState {
    const FilterDef* def;
    Biquad biquad;
};

void configureFilters(std::vector<FilterState>& filters, float cutoffScale, float t, float rate) {
    for (FilterState& f : filters)
        f.biquad.configure(f.def->type, sweepValue(f.def->cutoff, f.def->sweep, t) * cutoffScale,
                           f.def->q, rate);
}

// One copy of a layer: `freq` already includes unison detune and repeat jitter. Pitch and
// gain are computed every kControlBlock samples and ramped in between: inaudible, and it keeps
// exp/sin calls out of the per-sample loop.
void renderVoice(const SoundLayer& layer, float freq, float sweepScale, float cutoffScale,
                 float gain, float seconds, float rate, SynthRandom& rng, float* out,
                 size_t count) {
    Oscillator osc(layer.wave, layer.phase, layer.pulseWidth);
    std::vector<FilterState> filters;
    bool sweeping = false;
    for (const FilterDef& def : layer.filters) {
        filters.push_back({&def, {}});
        sweeping = sweeping || def.sweep.active;
    }
    configureFilters(filters, cutoffScale, 0, rate);
    SweepDef sweep = layer.sweep;
    // `freq` arrives already scaled, so the sweep target needs the same factor to keep the
    // interval: 440 to 220 at scale 2 becomes 880 to 440.
    sweep.to *= sweepScale;
    float vibHold = 0, vibCycle = -1, tremHold = 0, tremCycle = -1;
    // Vibrato depth is in semitones, hence the division by 12; a tremolo depth of 0.4 moves the
    // gain between 0.6 and 1. Noise-shaped LFOs draw from rng here, vibrato before tremolo.
    auto control = [&](float t, float& f, float& amp) {
        f = sweepValue(freq, sweep, t);
        if (layer.vibrato.depth > 0)
            f *= std::exp2(lfoValue(layer.vibrato, t, rng, vibHold, vibCycle) *
                           layer.vibrato.depth / 12.0f);
        amp = envelopeAt(layer.env, t, seconds) * gain;
        if (layer.tremolo.depth > 0)
            amp *= 1.0f - layer.tremolo.depth *
                              (0.5f + 0.5f * lfoValue(layer.tremolo, t, rng, tremHold, tremCycle));
    };
    const float* harmonics = layer.harmonics.empty() ? nullptr : layer.harmonics.data();
    const int harmonicCount = int(layer.harmonics.size());
    float f0, a0;
    control(0, f0, a0);
    constexpr float kStep = 1.0f / float(kControlBlock);
    for (size_t b = 0; b < count; b += kControlBlock) {
        float f1, a1;
        // The end values of this block become the start of the next, so the ramps join without a
        // step.
        control(float(b + kControlBlock) / rate, f1, a1);
        if (sweeping && b > 0) configureFilters(filters, cutoffScale, float(b) / rate, rate);
        const size_t n = std::min<size_t>(kControlBlock, count - b);
        for (size_t j = 0; j < n; ++j) {
            const float u = float(j) * kStep;
            float s = osc.next(f0 + (f1 - f0) * u, rate, rng, harmonics, harmonicCount);
            for (FilterState& fs : filters) s = fs.biquad.process(s);
            // Adds rather than assigns, so the caller must supply a cleared buffer. Gain follows
            // saturation, so the envelope does not alter the distortion.
            out[b + j] += saturate(s, layer.drive) * (a0 + (a1 - a0) * u);
        }
        f0 = f1;
        a0 = a1;
    }
}

// Every unison copy of one note or repeat copy.
void renderUnison(const SoundLayer& layer, float freq, float sweepScale, float cutoffScale,
                  float gain, float seconds, float rate, SynthRandom& rng, float* out,
                  size_t count) {
    const int n = std::max(1, layer.unison);
    const float copyGain = gain / std::sqrt(float(n));
    for (int u = 0; u < n; ++u) {
        // Spreads the copies evenly around the note: 3 copies with detune 20 sit at -10, 0 and +10
        // cents. A single copy would divide by zero.
        const float cents = n == 1 ? 0.0f : (float(u) / float(n - 1) - 0.5f) * layer.detune;
        const float ratio = std::exp2(cents / 1200.0f);
        renderVoice(layer, freq * ratio, sweepScale * ratio, cutoffScale, copyGain, seconds, rate,
                    rng, out, count);
    }
}

void applyMaster(const SoundPatch& patch, std::vector<float>& buf) {
    const float rate = float(patch.sampleRate);
    std::vector<FilterState> filters;
    for (const FilterDef& def : patch.filters) filters.push_back({&def, {}});
    configureFilters(filters, 1, 0, rate);
    // Covers the loop continuation too, so it must run before foldLoop cuts that part off.
    for (size_t i = 0; i < buf.size(); ++i) {
        if (i % kControlBlock == 0 && !filters.empty())
            configureFilters(filters, 1, float(i) / rate, rate);
        float s = buf[i];
        for (FilterState& fs : filters) s = fs.biquad.process(s);
        buf[i] = saturate(s, patch.drive) * patch.gain;
    }
}

// Folds the rendered continuation past the loop end into the head with an equal-power fade, so
// the last sample flows into the first.
void foldLoop(std::vector<float>& buf, size_t loopLength, size_t fade) {
    for (size_t i = 0; i < fade; ++i) {
        const float u = (float(i) + 0.5f) / float(fade);
        const float in = std::sin(u * kTwoPi * 0.25f), out = std::cos(u * kTwoPi * 0.25f);
        buf[i] = buf[i] * in + buf[loopLength + i] * out;
    }
    buf.resize(loopLength);
}

}  // namespace

std::vector<float> Synthesizer::render(const SoundPatch& patch) {
    const float rate = float(patch.sampleRate);
    const float duration = patch.duration > 0 ? patch.duration : patch.naturalDuration();
    const size_t length = std::max<size_t>(1, size_t(std::lround(duration * rate)));
    // A 2 s loop at 48000 Hz with a 0.5 s crossfade renders 120000 samples and folds to 96000. The
    // fade may not exceed the loop, whose head it overwrites.
    const size_t fade = patch.loop ? std::min(length, size_t(patch.loopCrossfade * rate)) : 0;
    const float renderSeconds = float(length + fade) / rate;
    std::vector<float> buf(length + fade, 0.0f);

    for (size_t li = 0; li < patch.layers.size(); ++li) {
        const SoundLayer& layer = patch.layers[li];
        // One stream per layer: editing a layer leaves the noise of the others unchanged.
        SynthRandom rng(patch.seed * 1000003ull + li);
        for (int c = 0; c < layer.repeat.count; ++c) {
            const RepeatDef& r = layer.repeat;
            // The draws for start, pitch and gain come before the skip below, so a copy that falls
            // past the end still advances the stream.
            const float start = layer.start + float(c) * r.every + rng.unit() * r.spread;
            const float pitch = std::exp2(rng.bipolar() * r.pitchJitter) * patch.pitch;
            const float gain = layer.gain * (1.0f - rng.unit() * r.gainJitter);
            const size_t first = size_t(std::lround(start * rate));
            if (first >= buf.size()) continue;
            // A negative length means the copy lasts to the end of the buffer. The envelope is
            // timed by `seconds`, even where `count` cuts the copy short.
            const float seconds = layer.length >= 0 ? layer.length : renderSeconds - start;
            const size_t count = std::min(buf.size() - first, size_t(std::lround(seconds * rate)));
            // Grains shift their filters with their pitch, so a jittered copy keeps its tone.
            renderUnison(layer, layer.freq * pitch, pitch, pitch, gain, seconds, rate, rng,
                         buf.data() + first, count);
        }
    }
    applyMaster(patch, buf);
    if (fade > 0) foldLoop(buf, length, fade);
    removeDcOffset(buf, 1, patch.loop, size_t(kEdgeSeconds * rate));
    if (patch.loop) startLoopAtZeroCrossing(buf, 1, size_t(kZeroSearchSeconds * rate));
    // Follows DC removal, which can change the peak. A peak of 0.3 with normalize 0.9 scales by 3;
    // near-silence is left alone.
    if (patch.normalize > 0) {
        float peak = 0;
        for (float s : buf) peak = std::max(peak, std::fabs(s));
        if (peak > 1e-6f)
            for (float& s : buf) s *= patch.normalize / peak;
    }
    for (float& s : buf) s = std::clamp(s, -1.0f, 1.0f);
    return buf;
}

void Synthesizer::renderNote(const SoundLayer& layer, float freqHz, float seconds, int sampleRate,
                             SynthRandom& rng, std::vector<float>& out) {
    const size_t count = size_t(std::lround(seconds * float(sampleRate)));
    out.assign(count, 0.0f);
    // A layer written at 220 Hz and played at 440 gets scale 2, which moves its sweep target too.
    // Cutoffs stay at scale 1, unlike the repeats in render().
    const float scale = layer.freq > 0 ? freqHz / layer.freq : 1.0f;
    renderUnison(layer, freqHz, scale, 1.0f, layer.gain, seconds, float(sampleRate), rng,
                 out.data(), count);
}

}  // namespace sl
