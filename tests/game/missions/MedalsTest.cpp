// Medal times from a level's author time, and what a win leaves stored for its level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/core/StoredKeys.h"
#include "game/missions/Medals.h"
#include "game/ui/AnimUIWin.h"

namespace {

TEST(MedalsTest, ATimeEarnsTheBestMedalWhoseLimitItMeets) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float time, author;
        int medal;
    };
    const Case cases[] = {
        {20.0f, 20.0f, 3},   // the author's own time
        {15.0f, 20.0f, 3},   // faster than the author
        {22.0f, 20.0f, 3},   // gold up to +10 %
        {22.01f, 20.0f, 2},  // just past it
        {25.0f, 20.0f, 2},   // silver up to +25 %
        {25.1f, 20.0f, 1},
        {30.0f, 20.0f, 1},   // bronze up to +50 %
        {30.1f, 20.0f, 0},
        {12.0f, 0.0f, 0},    // a level that was never driven by the bot has no medals
        {12.0f, -3.0f, 0},
        {0.0f, 20.0f, 0},    // no time: no medal
        {-1.0f, 20.0f, 0},
        {nan, 20.0f, 0},
        {12.0f, nan, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Medals::MedalFor(c.time, c.author), c.medal) << c.time << " s on a level of " << c.author << " s";
    EXPECT_FLOAT_EQ(Medals::TimeFor(Medals::kGoldMedal, 12.12f), 13.332f);
    EXPECT_FLOAT_EQ(Medals::TimeFor(Medals::kSilverMedal, 12.12f), 15.15f);
    EXPECT_FLOAT_EQ(Medals::TimeFor(Medals::kBronzeMedal, 12.12f), 18.18f);
    EXPECT_EQ(Medals::TimeFor(Medals::kNone, 12.12f), 0);
    EXPECT_EQ(Medals::TimeText(21.375f), "21.38 s");
    EXPECT_EQ(Medals::TimeText(0), "");
    EXPECT_EQ(Medals::Name(2), "silver");
}

TEST(MedalsTest, AWinKeepsTheBestTimeAndTheBestMedalOfItsLevel) {
    struct Case {
        const char* what;
        bool story;
        float storedTime;  // < 0: absent
        int storedMedal;   // < 0: absent
        float time;
        float bestTime;
        int medal;
    };
    // Author time 20 s: gold to 22 s, silver to 25 s, bronze to 30 s.
    const Case cases[] = {
        {"a first win", true, -1, -1, 24.0f, 24.0f, 2},
        {"a faster win", true, 24.0f, 2, 21.0f, 21.0f, 3},
        {"a slower win keeps the best", false, 21.0f, 3, 28.0f, 21.0f, 3},
        {"a slow first win, no medal", false, -1, -1, 40.0f, 40.0f, 0},
        {"a damaged negative best time counts as none", true, -7.0f, 0, 26.0f, 26.0f, 1},
        {"a medal past gold is clamped, never lowered", false, 30.0f, 9, 29.0f, 29.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto prefs = sl::Prefs::open(":memory:");
        const int level = 4;
        StoredKeys::Float best = c.story ? StoredKeys::BestTimeGT(level) : StoredKeys::BestTimeMega(level);
        StoredKeys::Int medal = c.story ? StoredKeys::MedalGT(level) : StoredKeys::MedalMega(level);
        if (c.storedTime >= 0 || c.storedTime < -1) best.write(*prefs, c.storedTime);
        if (c.storedMedal >= 0) medal.write(*prefs, c.storedMedal);
        AnimUIWin::Record r = AnimUIWin::RecordTime(*prefs, c.story, level, c.time, 20.0f);
        EXPECT_FLOAT_EQ(r.bestTime, c.bestTime);
        EXPECT_EQ(r.medal, c.medal);
        EXPECT_FLOAT_EQ(best.read(*prefs), c.bestTime);
        EXPECT_EQ(medal.read(*prefs), c.medal);
        // The other ladder's keys of the same level are not touched.
        EXPECT_FALSE((c.story ? StoredKeys::BestTimeMega(level) : StoredKeys::BestTimeGT(level)).exists(*prefs));
    }
}

TEST(MedalsTest, ARaceClockThatIsNotATimeStoresNothing) {
    auto prefs = sl::Prefs::open(":memory:");
    for (float t : {0.0f, -2.0f, std::numeric_limits<float>::infinity()}) {
        AnimUIWin::RecordTime(*prefs, true, 0, t, 20.0f);
        EXPECT_TRUE(prefs->all().empty()) << t;
    }
    AnimUIWin::RecordTime(*prefs, true, -1, 20.0f, 20.0f);
    EXPECT_TRUE(prefs->all().empty()) << "no level";
}

}  // namespace
