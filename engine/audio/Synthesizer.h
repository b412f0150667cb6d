#pragma once
// Renders sound patches to samples. Everything depends only on the patch (its seed included),
// so a patch gives the same samples on every call and in every order of calls.
#include <vector>

namespace sl {

class SynthRandom;
struct SoundLayer;
struct SoundPatch;

class Synthesizer {
  public:
    /// Mono samples in [-1, 1] at patch.sampleRate; a looping patch wraps without a seam.
    static std::vector<float> render(const SoundPatch& patch);
    /// One note of an instrument layer at `freqHz` lasting `seconds` (release included),
    /// written from out[0]; `out` is resized to fit. Used by the music generator.
    static void renderNote(const SoundLayer& layer, float freqHz, float seconds, int sampleRate,
                           SynthRandom& rng, std::vector<float>& out);
};

}  // namespace sl
