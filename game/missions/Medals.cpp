/*
 * Turns an author time into medal limits, a race time into the best medal it earns, and medals and
 * times into text.
 */
#include "game/missions/Medals.h"

#include <cmath>
#include <cstdio>

float Medals::TimeFor(int medal, float author) {
    // Written as a negation so that a NaN author time fails it too.
    if (!(author > 0)) return 0;
    switch (medal) {
    case kGoldMedal: return author * kGold;
    case kSilverMedal: return author * kSilver;
    case kBronzeMedal: return author * kBronze;
    default: return 0;
    }
}

int Medals::MedalFor(float time, float author) {
    if (!(time > 0) || !(author > 0) || !std::isfinite(time)) return kNone;
    // Best medal first: with author 20 the limits are 22, 25 and 30, so 26 misses gold and silver
    // and earns bronze.
    for (int medal = kGoldMedal; medal >= kBronzeMedal; --medal)
        if (time <= TimeFor(medal, author)) return medal;
    return kNone;
}

std::string Medals::Name(int medal) {
    switch (medal) {
    case kGoldMedal: return "gold";
    case kSilverMedal: return "silver";
    case kBronzeMedal: return "bronze";
    default: return "";
    }
}

std::string Medals::TimeText(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", double(seconds));
    return text;
}
