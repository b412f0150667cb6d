#pragma once
// A sound described as data (content/sounds/<name>.json): layers of oscillators or noise, each
// with an envelope, pitch sweep, vibrato, tremolo and filters, mixed and optionally made into a
// seamless loop. The Synthesizer turns a patch into samples.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/audio/Biquad.h"
#include "engine/audio/Oscillator.h"

namespace sl {

/// A value that moves from its start to `to` over `time` seconds after `delay`.
struct SweepDef {
    bool active = false;
    float to = 0;
    float time = 0;
    float delay = 0;
    bool exponential = true;  // equal ratios per second: what ears hear as a straight glide
};

/// Low-frequency modulation: vibrato depth in semitones, tremolo depth as a gain fraction.
struct LfoDef {
    float rate = 0;
    float depth = 0;
    Wave shape = Wave::Sine;  // sine, square, triangle, saw; noise = random steps at `rate`
};

/// Attack, decay, sustain, release; the release ends at the end of the layer.
struct EnvelopeDef {
    float attack = 0.002f;
    float decay = 0;
    float sustain = 1;
    float release = 0.005f;
    bool exponential = true;
};

struct FilterDef {
    FilterType type = FilterType::LowPass;
    float cutoff = 1000;
    float q = 0.707f;
    SweepDef sweep;  // moves the cutoff
};

/// Copies of a layer at jittered times, pitches and gains (grains of glass, gravel, drops).
struct RepeatDef {
    int count = 1;
    float every = 0;        // regular spacing in seconds
    float spread = 0;       // random extra delay per copy, seconds
    float pitchJitter = 0;  // random pitch change per copy, in octaves (+/-)
    float gainJitter = 0;   // random gain reduction per copy, 0..1
};

struct SoundLayer {
    Wave wave = Wave::Sine;
    float freq = 440;
    SweepDef sweep;
    LfoDef vibrato;
    LfoDef tremolo;
    float pulseWidth = 0.5f;
    float phase = 0;
    std::vector<float> harmonics;  // additive partial amplitudes (sine waves only)
    float start = 0;
    float length = -1;  // seconds; < 0 runs to the end of the sound
    float gain = 1;
    float drive = 0;  // soft saturation amount, 0 = clean
    EnvelopeDef env;
    std::vector<FilterDef> filters;
    RepeatDef repeat;
    int unison = 1;    // detuned copies (thick pads and leads)
    float detune = 0;  // cents between the outermost unison copies
};

struct SoundPatch {
    float duration = -1;  // seconds; < 0 = until the last layer ends
    int sampleRate = 44100;
    bool loop = false;
    float loopCrossfade = 0.05f;
    uint64_t seed = 1;
    float gain = 1;
    float pitch = 1;      // scales every layer's pitch and filters (variants of one sound)
    float normalize = 0;  // > 0: scale so the peak reaches this level
    float drive = 0;
    std::vector<FilterDef> filters;
    std::vector<SoundLayer> layers;

    /// Reads a patch; on failure returns false with the offending key in `error` (keys are
    /// prefixed with `path` when the patch sits inside another file).
    static bool fromJson(const nlohmann::json& json, SoundPatch& out, std::string& error,
                         const std::string& path = "");
    /// Reads one layer object found at `path` (music instruments share the format).
    static bool layerFromJson(const nlohmann::json& json, const std::string& path, SoundLayer& out,
                              std::string& error);
    /// Seconds covered by the layers (the duration used when none is given).
    float naturalDuration() const;
};

}  // namespace sl
