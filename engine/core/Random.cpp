/*
 * One shared 64-bit state feeds every draw, so the same seed and the same order of calls give the
 * same numbers.
 */
#include "engine/core/Random.h"

namespace sl {
namespace {

// splitmix64-seeded xorshift: tiny, fast and identical on every platform.
uint64_t g_state = 0x9E3779B97F4A7C15ull;

uint64_t next() {
    uint64_t x = g_state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    g_state = x;
    return x;
}

}  // namespace

void Random::seed(uint64_t seed) {
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // Xorshift maps 0 to itself forever, so the low bit is set to rule that state out.
    g_state = (z ^ (z >> 31)) | 1;
}

float Random::value() { return float(next() >> 40) / float(1ull << 24); }

float Random::range(float min, float max) {
    // Dividing by 2^24 - 1 lets the factor reach exactly 1, where value() stops just short of it.
    return min + (max - min) * (float(next() >> 40) / float((1ull << 24) - 1));
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    return min + int(next() % uint64_t(max - min));
}

}  // namespace sl
