/*
 * Computes small values for gameplay code and keeps nothing between calls; only the quality pick
 * reads shared state, Config::Quality. The follow steps take no frame time, so how fast they move
 * depends on how often they are called and on the step the caller passes.
 */
#include "game/core/Utils.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/Random.h"
#include "game/core/Config.h"

int Utils::nbRandom(int max) { return sl::Random::range(0, max); }

// The upper bound is excluded, so the draw is 0 or 1.
int Utils::nbRandomSens() { return sl::Random::range(0, 2) == 0 ? -1 : 1; }

float Utils::QualityToV3(const sl::Vec3& v) {
    if (Config::Quality == -1) return v.x;
    if (Config::Quality == 0) return v.y;
    return v.z;
}

float Utils::SmoothFollow(float current, float target, float smoothIncrease) {
    // Zero counts as positive: a follow that would change sign stops at zero first.
    bool currentNegative = current < 0;
    bool targetNegative = target < 0;
    // From -3 toward 5 this gives 0, which counts as positive, so the next call climbs. From 3
    // toward -5 it gives -0.0001, because a plain 0 would count as positive again and never get
    // below zero.
    if (currentNegative != targetNegative) return currentNegative ? 0.0f : -0.0001f;
    if (current < target) {
        float next = current + smoothIncrease;
        return next > target ? target : next;
    }
    if (current > target) {
        float next = current - smoothIncrease;
        return next < target ? target : next;
    }
    return current;
}

float Utils::DividedFollowStep(float current, float target, float InverseSpeed) {
    float diff = target - current;
    if (std::fabs(diff) < 0.001f) return 0.0f;
    // InverseSpeed must not be 0; with 10, a gap of 5 gives a step of 0.5.
    return diff / InverseSpeed;
}

sl::Vec3 Utils::SmoothVector(const sl::Vec3& current, const sl::Vec3& target, float InverseSpeed) {
    return {current.x + DividedFollowStep(current.x, target.x, InverseSpeed), current.y,
            current.z + DividedFollowStep(current.z, target.z, InverseSpeed)};
}

std::string Utils::FormatSeconds(float elapsed, int sizeMs) {
    // Whole hundredths; NaN and negatives read as 0, and the cast stays in range.
    float hundredths = elapsed > 0 ? elapsed * 100.0f : 0.0f;
    int64_t t = hundredths < 1e15f ? int64_t(hundredths) : int64_t(1e15);
    // 75.5 s is 7550 hundredths: 1 minute, 15 seconds and 50 left over, shown as 01:15 and a
    // smaller 50.
    int64_t minutes = t / 6000;
    int64_t seconds = (t - minutes * 6000) / 100;
    int64_t rest = t % 100;
    char text[96];
    std::snprintf(text, sizeof text, "%02lld:%02lld.<size=%d>%02lld</size>", (long long)minutes,
                  (long long)seconds, sizeMs, (long long)rest);
    return text;
}
