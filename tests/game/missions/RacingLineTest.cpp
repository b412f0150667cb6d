// The racing line's geometry: which leg a car is on, the point it steers at, and where the
// nitro burns, on an L-shaped line.
#include <gtest/gtest.h>

#include "game/missions/RacingLine.h"

namespace {

void lShape(RacingLine& line) {
    line.points = {{0, 0, 0}, {0, 0, 20}, {10, 0, 20}};
    line.speeds = {0, 80, 0};
    line.nitroFrom = {0};
    line.nitroTo = {1};
}

TEST(RacingLineTest, LegIsTheNearestSegmentAndTiesHeadOn) {
    RacingLine line;
    lShape(line);
    struct Case {
        sl::Vec3 at;
        size_t leg;
    } cases[] = {{{1, 0, 5}, 1}, {{0, 0, -30}, 1}, {{0, 0, 20}, 2}, {{6, 0, 21}, 2}, {{50, 0, 20}, 2}};
    for (const Case& c : cases) EXPECT_EQ(line.LegOf(c.at), c.leg) << c.at.x << "," << c.at.z;
    RacingLine one;
    one.points = {{0, 0, 0}};
    EXPECT_EQ(one.LegOf({0, 0, 0}), 0u);
}

TEST(RacingLineTest, PointAheadFollowsTheCornerAndStopsAtTheEnd) {
    RacingLine line;
    lShape(line);
    sl::Vec3 p = line.PointAhead({1, 0, 15}, 1, 8);  // 5 m to the corner, 3 m past it
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.z, 20, 1e-4);
    p = line.PointAhead({1, 0, 15}, 1, 100);
    EXPECT_NEAR(p.x, 10, 1e-4);
    p = line.PointAhead({1, 0, 15}, 7, 5);  // a leg past the line: the last point
    EXPECT_NEAR(p.x, 10, 1e-4);
}

TEST(RacingLineTest, SpeedsAndNitroStretchesByLeg) {
    RacingLine line;
    lShape(line);
    EXPECT_GT(line.SpeedAt(0), 500) << "0 is full throttle";
    EXPECT_EQ(line.SpeedAt(1), 80);
    EXPECT_GT(line.SpeedAt(9), 500) << "missing entries are full throttle";
    EXPECT_TRUE(line.NitroAt(1));
    EXPECT_FALSE(line.NitroAt(2));
    line.nitroTo.clear();  // unpaired stretch ends are ignored
    EXPECT_FALSE(line.NitroAt(1));
}

}  // namespace
