/*
 * Maps progress to an eased fraction with one closed formula per easing type and keeps no state.
 * ease() settles both ends itself and passes evaluate() only values strictly between 0 and 1, so
 * the formulas need neither be exact at the ends nor guard their domains. The name table is
 * indexed by the type's number, and integers outside it become Linear.
 */
#include "engine/tween/Easing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sl {

namespace {

constexpr float kPi = 3.14159265358979f;

// Four arcs of one parabola, each shifted to its own low point. Since n = d * d, the first arc
// reaches exactly 1 at t = 1 / d; the later ones dip to 0.75, 0.9375 and 0.984375. For t = 0.5 the
// second arc applies: 7.5625 * (0.5 - 0.5455)² + 0.75 = 0.7656.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Ease-in power curves and their mirrored out / in-out forms.
float inPow(float t, int p) { return std::pow(t, float(p)); }
float outPow(float t, int p) { return 1 - std::pow(1 - t, float(p)); }
// The factor 2^(p-1) brings the first half to exactly 0.5 at t = 0.5, where the mirrored second
// half takes over. With p = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float inOutPow(float t, int p) {
    return t < 0.5f ? std::pow(2.0f, float(p - 1)) * std::pow(t, float(p))
                    : 1 - std::pow(-2 * t + 2, float(p)) / 2;
}

// Expects 0 < t < 1. c3 = c1 + 1 makes the back curves end at 1; c4 and c5 set the elastic
// periods, 0.3 and 0.225 of the progress range.
float evaluate(EaseType type, float t) {
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    constexpr float c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
    switch (type) {
        case EaseType::Linear: return t;
        case EaseType::InQuad: return inPow(t, 2);
        case EaseType::OutQuad: return outPow(t, 2);
        case EaseType::InOutQuad: return inOutPow(t, 2);
        case EaseType::InCubic: return inPow(t, 3);
        case EaseType::OutCubic: return outPow(t, 3);
        case EaseType::InOutCubic: return inOutPow(t, 3);
        case EaseType::InQuart: return inPow(t, 4);
        case EaseType::OutQuart: return outPow(t, 4);
        case EaseType::InOutQuart: return inOutPow(t, 4);
        case EaseType::InQuint: return inPow(t, 5);
        case EaseType::OutQuint: return outPow(t, 5);
        case EaseType::InOutQuint: return inOutPow(t, 5);
        case EaseType::InSine: return 1 - std::cos(t * kPi / 2);
        case EaseType::OutSine: return std::sin(t * kPi / 2);
        case EaseType::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        // Starts at 2^-10, about 0.001, rather than 0; ease() supplies the exact 0.
        case EaseType::InExpo: return std::pow(2.0f, 10 * t - 10);
        case EaseType::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case EaseType::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        // Progress above 1 would put a negative number under the root and give NaN.
        case EaseType::InCirc: return 1 - std::sqrt(1 - t * t);
        case EaseType::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case EaseType::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case EaseType::InBack: return c3 * t * t * t - c1 * t * t;
        case EaseType::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case EaseType::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case EaseType::InElastic:
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case EaseType::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case EaseType::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        case EaseType::InBounce: return 1 - outBounce(1 - t);
        case EaseType::OutBounce: return outBounce(t);
        case EaseType::InOutBounce:
            return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
        case EaseType::Spring:
            // A quick rise that overshoots and settles in shrinking swings.
            return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
                   (1 + 1.2f * (1 - t));
        // Passes 1 at t = 0.1, peaks near 1.64 at t = 0.2 and is back at 0.64 by t = 0.4.
        case EaseType::Punch:
            // A hit: the target is reached at once, then the value rings around it, dying out.
            return 1 - (1 - t) * (1 - t) * std::cos(t * 5 * kPi);
    }
    // Reached when the enum holds a number outside the named types, which setEase() does not check
    // for.
    return t;
}

// Must stay in the enum's numeric order, as easeName() indexes it directly. A name left out would
// still compile and leave an empty entry at the end.
constexpr std::array<std::string_view, kEaseTypeCount> kNames = {
    "Linear",    "InQuad",     "OutQuad",      "InOutQuad",  "InCubic",   "OutCubic",
    "InOutCubic", "InQuart",   "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",
    "InOutQuint", "InSine",    "OutSine",      "InOutSine",  "InExpo",    "OutExpo",
    "InOutExpo", "InCirc",     "OutCirc",      "InOutCirc",  "InBack",    "OutBack",
    "InOutBack", "InElastic",  "OutElastic",   "InOutElastic", "InBounce", "OutBounce",
    "InOutBounce", "Spring",   "Punch"};

}  // namespace

float ease(EaseType type, float t) {
    // Written as a negation because every comparison with NaN is false: `t <= 0` would let NaN
    // through to the formulas.
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    return evaluate(type, t);
}

std::string_view easeName(EaseType type) {
    int i = int(type);
    return i >= 0 && i < kEaseTypeCount ? kNames[size_t(i)] : std::string_view("?");
}

EaseType easeFromInt(int value) {
    return value >= 0 && value < kEaseTypeCount ? EaseType(value) : EaseType::Linear;
}

}  // namespace sl
