#pragma once
// The engine's one source of randomness, seeded, so scripted runs repeat exactly.
#include <cstdint>

namespace sl {

class Random {
public:
    /// Reseeds the shared generator.
    static void seed(uint64_t seed);
    /// Uniform float in [min, max] (inclusive bounds, as the game's range draws expect).
    static float range(float min, float max);
    /// Uniform integer in [min, max) ; returns min when max <= min.
    static int range(int min, int max);
    /// Uniform float in [0, 1).
    static float value();
};

}  // namespace sl
