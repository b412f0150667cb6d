// The 1024-entry tables and the wrap of any angle into them.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/Config.h"
#include "game/core/CosSinFast.h"

namespace {

TEST(CosSinFastTest, AnglesWrapIntoTheTable) {
    CosSinFast::InitTab();
    const float twoPi = Config::TwoPi;
    const float step = twoPi / CosSinFast::lookupTableSize;
    struct Case {
        float radians;
        int index;
    };
    const Case cases[] = {
        {0.0f, 0},
        {twoPi, 0},                                   // a full turn reads entry 0
        {std::nextafter(twoPi, 0.0f), 1023},          // just below a full turn: the last entry
        {256.5f * step, 256},
        {-255.5f * step, 768},                        // negative angles wrap upwards
        {3 * twoPi + 512.5f * step, 512},             // several turns
        {std::nanf(""), 0},                           // garbage in: a defined entry, no crash
    };
    for (const Case& c : cases) EXPECT_EQ(CosSinFast::Index(c.radians), c.index) << c.radians;
}

TEST(CosSinFastTest, TablesFollowSineAndCosineWithinOneStep) {
    CosSinFast::InitTab();
    const float step = Config::TwoPi / CosSinFast::lookupTableSize;
    for (float r = -10.0f; r < 10.0f; r += 0.37f) {
        EXPECT_NEAR(CosSinFast::Sine(r), std::sin(r), step) << r;
        EXPECT_NEAR(CosSinFast::Cose(r), std::cos(r), step) << r;
    }
    EXPECT_EQ(CosSinFast::Sine(Config::TwoPi), 0.0f);
    EXPECT_EQ(CosSinFast::Cose(Config::TwoPi), 1.0f);
}

}  // namespace
