/*
 * Turns captured or rendered sound into numbers a test can compare with a limit. channel() usually
 * comes first: it pulls one side out of an interleaved buffer as floats, and the other functions
 * take such a vector. They keep no state and leave their input unchanged, so several can measure
 * the same vector in any order.
 */
#pragma once
// Signal measurements shared by the audio tests: level and dominant frequency of a mix.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace sl::test {

/// One channel of an interleaved buffer, as floats.
template <class T>
std::vector<float> channel(const std::vector<T>& interleaved, int channels, int which) {
    std::vector<float> out;
    // Scales 16-bit samples to the range -1 to 1, so 16384 becomes 0.5; float samples keep their
    // value.
    const float scale = std::is_integral_v<T> ? 1.0f / 32768.0f : 1.0f;
    for (size_t i = size_t(which); i < interleaved.size(); i += size_t(channels))
        out.push_back(float(interleaved[i]) * scale);
    return out;
}

inline float mean(const std::vector<float>& x) {
    double sum = 0;
    for (float s : x) sum += s;
    return x.empty() ? 0.0f : float(sum / double(x.size()));
}

inline float rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    // The default end stands for the whole vector; a range that starts past the end gives 0.
    to = std::min(to, x.size());
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return float(std::sqrt(sum / double(to - from)));
}

/// Frequency of the strongest spectral peak between lo and hi Hz (Hann window, radix-2 FFT,
/// parabolic interpolation between bins).
inline float dominantFrequency(const std::vector<float>& x, int sampleRate, float lo = 20,
                               float hi = 20000) {
    // The radix-2 transform needs a power of two, so the tail is padded with zeros: 44100 samples
    // give 65536.
    size_t n = 1;
    while (n < x.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < x.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(x.size() - 1));
        a[i] = x[i] * w;
    }
    for (size_t i = 1, j = 0; i < n; ++i) {  // bit reversal
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping just when i < j keeps a pair from being swapped back.
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> wl = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k, w *= wl) {
                auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    const double binHz = double(sampleRate) / double(n);
    size_t best = 1;
    double bestMag = -1;
    // Staying between 1 and n / 2 - 1 keeps both neighbours of the peak within the array.
    for (size_t k = std::max<size_t>(1, size_t(lo / binHz));
         k < std::min(n / 2, size_t(hi / binHz)); ++k)
        if (std::abs(a[k]) > bestMag) bestMag = std::abs(a[k]), best = k;
    const double l = std::abs(a[best - 1]), c = std::abs(a[best]), r = std::abs(a[best + 1]);
    // Offset of the parabola's top from the bin: magnitudes 1, 4, 3 give 0.25. Three equal ones
    // form no parabola, so the shift is 0.
    const double shift = (l - 2 * c + r) != 0 ? 0.5 * (l - r) / (l - 2 * c + r) : 0;
    return float((double(best) + shift) * binHz);
}

/// Largest jump between neighbouring samples, over [from, to).
inline float maxStep(const std::vector<float>& x, size_t from, size_t to) {
    float m = 0;
    // Starts at 1 because each sample is compared with the one before it.
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, x.size()); ++i)
        m = std::max(m, std::fabs(x[i] - x[i - 1]));
    return m;
}

}  // namespace sl::test
