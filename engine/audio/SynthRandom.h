#pragma once
// The synthesiser's private noise source. Patches carry their own seed so a sound renders the
// same samples every time, whatever else the game has drawn from the shared sl::Random.
#include <cstdint>

namespace sl {

class SynthRandom {
  public:
    explicit SynthRandom(uint64_t seed) { reseed(seed); }

    /// Restarts the sequence from `seed` (splitmix64 scrambled, so nearby seeds differ).
    void reseed(uint64_t seed) {
        uint64_t z = seed + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        state_ = (z ^ (z >> 31)) | 1;
    }
    uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    /// Uniform in [0, 1).
    float unit() { return float(next() >> 40) * (1.0f / 16777216.0f); }
    /// Uniform in [-1, 1).
    float bipolar() { return unit() * 2.0f - 1.0f; }
    /// Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

  private:
    uint64_t state_ = 1;
};

}  // namespace sl
