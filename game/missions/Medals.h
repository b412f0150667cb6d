#pragma once
// A level's medal times, derived from its author time (the bot's time on the racing line):
// gold within 10 % of it, silver within 25 %, bronze within 50 %. Medal numbers as stored:
// 0 none, 1 bronze, 2 silver, 3 gold.
#include <string>

class Medals {
public:
    static constexpr float kGold = 1.10f;
    static constexpr float kSilver = 1.25f;
    static constexpr float kBronze = 1.50f;
    static constexpr int kNone = 0, kBronzeMedal = 1, kSilverMedal = 2, kGoldMedal = 3;

    /// The slowest time (seconds) that still earns `medal` (1..3) on a level of author time
    /// `author`; 0 when the level has no author time or the medal is none.
    static float TimeFor(int medal, float author);
    /// The medal a race time earns: none for a level without an author time, or for a time
    /// that is not a time (0, negative, not a number).
    static int MedalFor(float time, float author);
    /// "gold", "silver", "bronze" or "".
    static std::string Name(int medal);
    /// A best time as the menu shows it: "12.34 s"; "" for none.
    static std::string TimeText(float seconds);
};
