#pragma once
// Small shared helpers: random draws, the quality pick, follow steps and the race clock text.
#include <string>

#include "engine/core/Math.h"

class Utils {
public:
    /// A uniformly drawn integer in 0 .. max-1 (0 when max <= 0).
    static int nbRandom(int max);
    /// -1 or +1 with equal chance.
    static int nbRandomSens();
    /// v.x at quality -1, v.y at quality 0, v.z at any other quality (Config::Quality).
    static float QualityToV3(const sl::Vec3& v);
    /// `current` moved toward `target` by `smoothIncrease` without overshoot; a value that
    /// would cross zero first lands on 0 (from below) or -0.0001 (from above).
    static float SmoothFollow(float current, float target, float smoothIncrease);
    /// (target - current) / InverseSpeed, or 0 once they are within 0.001.
    static float DividedFollowStep(float current, float target, float InverseSpeed);
    /// `current` with x and z each advanced by DividedFollowStep toward `target`; y unchanged.
    static sl::Vec3 SmoothVector(const sl::Vec3& current, const sl::Vec3& target, float InverseSpeed);
    /// "mm:ss.<size=S>hh</size>": minutes, seconds and hundredths (smaller) of `elapsed`
    /// seconds; negative times read as 0.
    static std::string FormatSeconds(float elapsed, int sizeMs);
};
