/*
 * Answers sine and cosine by rounding an angle down to one of 1024 evenly spaced entries. Both
 * lookups go through Index(), which builds the tables itself if nobody has.
 */
#include "game/core/CosSinFast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/core/Config.h"

float CosSinFast::mSin[lookupTableSize];
float CosSinFast::mCos[lookupTableSize];
float CosSinFast::mconst = 0;
bool CosSinFast::ready = false;

void CosSinFast::InitTab() {
    const float step = 6.2831855f / lookupTableSize;
    mconst = lookupTableSize / 6.2831855f;
    // The angle is accumulated step by step, so entries carry the same rounding every run.
    float angle = 0;
    for (int i = 0; i < lookupTableSize; ++i) {
        mSin[i] = std::sin(angle);
        mCos[i] = std::cos(angle);
        angle += step;
    }
    ready = true;
}

bool CosSinFast::IsReady() { return ready; }

int CosSinFast::Index(float radians) {
    if (!ready) {
        sl::Log::warning("CosSinFast read before InitTab(); building the tables now");
        InitTab();
    }
    // NaN and infinity cannot be wrapped or converted to int, so they read entry 0.
    if (!std::isfinite(radians)) return 0;
    // floor() also wraps negative angles: -1 becomes about 5.283, which times 162.97 entries per
    // radian gives entry 861.
    float r = radians - std::floor(radians / Config::TwoPi) * Config::TwoPi;
    float index = std::floor(r * mconst);
    // Rounding can bring the wrapped angle up to a full turn, which would index one past the end.
    return int(std::clamp(index, 0.0f, float(lookupTableSize - 1)));
}

float CosSinFast::Sine(float radians) { return mSin[Index(radians)]; }

float CosSinFast::Cose(float radians) { return mCos[Index(radians)]; }
