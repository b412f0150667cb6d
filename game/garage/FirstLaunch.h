#pragma once
// The moment of the game's first launch, in seconds from 2015-01-01 00:00 UTC, kept as decimal
// text under "secfirstlaunch". The car catalogue's time locks count from it. Written once:
// when the key is absent, "0" or not a number.
#include <string>

namespace sl {
class EngineContext;
class Prefs;
}  // namespace sl

class FirstLaunch {
public:
    /// 2015-01-01 00:00:00 UTC in seconds since 1970.
    static constexpr double kEpoch2015 = 1420070400.0;

    /// Seconds from 2015-01-01 00:00 UTC to the engine's wall clock now.
    static double SecondsSince2015(sl::EngineContext& engine);
    /// The stored value parsed as a number; 0 when absent or not a number (reported).
    static double Read(const sl::Prefs& prefs);
    /// The stored value, or, when it is 0, now: written back as decimal text and saved.
    static double Ensure(sl::EngineContext& engine);
};
