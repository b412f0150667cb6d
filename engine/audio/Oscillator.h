#pragma once
// One oscillator or noise generator. Saw and square use polyBLEP corrections so high notes
// and fast sweeps do not alias into hiss.
#include <string_view>

namespace sl {

class SynthRandom;

enum class Wave { Sine, Square, Saw, Triangle, Noise, Pink, Brown };

/// Parses "sine", "square", "saw", "triangle", "noise", "pink", "brown"; false when unknown.
bool parseWave(std::string_view name, Wave& out);

class Oscillator {
  public:
    Oscillator(Wave wave, float phase, float pulseWidth)
        : wave_(wave), phase_(phase), width_(pulseWidth) {}

    /// Next sample in [-1, 1] at `freqHz`; `harmonics` (may be null) makes a sine additive.
    float next(float freqHz, float sampleRate, SynthRandom& rng, const float* harmonics = nullptr,
               int harmonicCount = 0);
    bool isNoise() const {
        return wave_ == Wave::Noise || wave_ == Wave::Pink || wave_ == Wave::Brown;
    }

  private:
    Wave wave_;
    float phase_;  // cycles, [0, 1)
    float width_;
    float pink_[7] = {};
    float brown_ = 0;
};

}  // namespace sl
