// The shared helpers the race clock, the camera and the effects lean on.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "game/core/Config.h"
#include "game/core/Utils.h"

namespace {

// Checks the Utils helpers against small tables of inputs and expected results. The quality test
// writes the global Config::Quality, so the fixture's destructor restores the Config defaults
// after each test; otherwise the last value would leak into later tests. The random test seeds the
// generator first, which makes its draws repeatable.
struct UtilsTest : ::testing::Test {
    ~UtilsTest() override { Config::restoreDefaults(); }
};

TEST_F(UtilsTest, SmoothFollowStepsWithoutOvershootAndStopsAtZero) {
    struct Case {
        float current, target, step, expected;
    };
    // A downward crossing must end just below zero: since zero counts as positive, a result of
    // exactly 0 would meet the same crossing again on the next call and never go negative.
    const Case cases[] = {
        {0.5f, -1.0f, 0.1f, -0.0001f},  // crossing from above lands just below zero
        {-0.2f, 0.3f, 0.1f, 0.0f},      // crossing from below lands on zero
        {0.0f, -1.0f, 0.1f, -0.0001f},  // zero counts as positive
        {-1.0f, 0.0f, 0.1f, 0.0f},
        {0.95f, 1.0f, 0.1f, 1.0f},      // would overshoot: clamps to the target
        {0.5f, 1.0f, 0.1f, 0.6f},
        {-0.5f, -1.0f, 0.1f, -0.6f},
        {-0.95f, -1.0f, 0.1f, -1.0f},
        {1.0f, 0.5f, 0.1f, 0.9f},
        {1.0f, 0.95f, 0.1f, 0.95f},
        {0.7f, 0.7f, 0.1f, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target);
        EXPECT_FLOAT_EQ(Utils::SmoothFollow(c.current, c.target, c.step), c.expected);
    }
}

TEST_F(UtilsTest, FollowStepsIgnoreTinyDifferencesAndLeaveYAlone) {
    EXPECT_FLOAT_EQ(Utils::DividedFollowStep(1.0f, 3.0f, 4.0f), 0.5f);
    EXPECT_FLOAT_EQ(Utils::DividedFollowStep(3.0f, 1.0f, 4.0f), -0.5f);
    // An undamped step would be 0.0005 / 4 = 0.000125, so the exact comparison with zero proves
    // that the gap is ignored.
    EXPECT_EQ(Utils::DividedFollowStep(1.0f, 1.0005f, 4.0f), 0.0f);
    EXPECT_EQ(Utils::DividedFollowStep(1.0005f, 1.0f, 4.0f), 0.0f);

    // x moves (8 - 0) / 2 and z moves (2 - 10) / 2; y would drop to -7.5 if it followed too.
    sl::Vec3 v = Utils::SmoothVector({0, 5, 10}, {8, -20, 2}, 2);
    EXPECT_FLOAT_EQ(v.x, 4);
    EXPECT_FLOAT_EQ(v.y, 5);
    EXPECT_FLOAT_EQ(v.z, 6);
}

TEST_F(UtilsTest, FormatSecondsPrintsMinutesSecondsAndSmallHundredths) {
    struct Case {
        float elapsed;
        int size;
        const char* text;
    };
    const Case cases[] = {
        {65.43f, 30, "01:05.<size=30>43</size>"},
        {-3.5f, 30, "00:00.<size=30>00</size>"},
        {0.0f, 20, "00:00.<size=20>00</size>"},
        {59.999f, 30, "00:59.<size=30>99</size>"},  // truncated, never rounded up
        {600.0f, 24, "10:00.<size=24>00</size>"},
        {6000.5f, 30, "100:00.<size=30>50</size>"},  // minutes keep growing past two digits
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::FormatSeconds(c.elapsed, c.size), c.text) << c.elapsed;
}

TEST_F(UtilsTest, QualityToV3PicksByQualityLevel) {
    const sl::Vec3 v(10, 20, 30);
    // Only -1 and 0 select x and y; every other level here, even -2, falls through to z.
    const std::pair<int, float> cases[] = {{-1, 10}, {0, 20}, {1, 30}, {2, 30}, {-2, 30}, {99, 30}};
    for (auto [quality, expected] : cases) {
        Config::Quality = quality;
        EXPECT_EQ(Utils::QualityToV3(v), expected) << "quality " << quality;
    }
}

TEST_F(UtilsTest, RandomDrawsStayInTheirRanges) {
    sl::Random::seed(7);
    std::set<int> draws, signs;
    // With 400 draws a missing value is practically impossible, so set equality checks coverage as
    // well as range.
    for (int i = 0; i < 400; ++i) {
        draws.insert(Utils::nbRandom(4));
        signs.insert(Utils::nbRandomSens());
    }
    EXPECT_EQ(draws, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(signs, (std::set<int>{-1, 1}));
    EXPECT_EQ(Utils::nbRandom(0), 0);
}

}  // namespace
