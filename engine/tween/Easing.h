#pragma once
// Easing functions of the tween library: a progress 0..1 in, an eased fraction out. Every type
// gives exactly 0 at 0 and exactly 1 at 1; in between, back, elastic, spring and punch overshoot.
// The numeric values are part of the content format (docs/tween.md): never renumber them.
#include <string_view>

namespace sl {

enum class EaseType : int {
    Linear = 0,
    InQuad = 1, OutQuad = 2, InOutQuad = 3,
    InCubic = 4, OutCubic = 5, InOutCubic = 6,
    InQuart = 7, OutQuart = 8, InOutQuart = 9,
    InQuint = 10, OutQuint = 11, InOutQuint = 12,
    InSine = 13, OutSine = 14, InOutSine = 15,
    InExpo = 16, OutExpo = 17, InOutExpo = 18,
    InCirc = 19, OutCirc = 20, InOutCirc = 21,
    InBack = 22, OutBack = 23, InOutBack = 24,
    InElastic = 25, OutElastic = 26, InOutElastic = 27,
    InBounce = 28, OutBounce = 29, InOutBounce = 30,
    Spring = 31,
    Punch = 32,
};

/// Number of easing types (valid values are 0 .. kEaseTypeCount - 1).
inline constexpr int kEaseTypeCount = 33;

/// The eased fraction at progress `t` (clamped to 0..1).
float ease(EaseType type, float t);
/// The type's name as written in docs ("OutBack"); "?" for values out of range.
std::string_view easeName(EaseType type);
/// The type of an integer read from content, or Linear when out of range.
EaseType easeFromInt(int value);

}  // namespace sl
