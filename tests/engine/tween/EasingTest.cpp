// Easing curves: every type runs from exactly 0 to exactly 1, and the named shapes hold.
#include <gtest/gtest.h>

#include "engine/tween/Easing.h"

namespace sl {
namespace {

TEST(EasingTest, EveryTypeStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < kEaseTypeCount; ++i) {
        auto type = EaseType(i);
        SCOPED_TRACE(std::string(easeName(type)));
        EXPECT_EQ(ease(type, 0), 0.0f);
        EXPECT_EQ(ease(type, 1), 1.0f);
        // Just inside the ends the value is already close: no jump at either end.
        EXPECT_NEAR(ease(type, 1e-4f), 0, 0.02f);
        EXPECT_NEAR(ease(type, 1 - 1e-4f), 1, 0.02f);
        // Progress outside 0..1 is clamped.
        EXPECT_EQ(ease(type, -2), 0.0f);
        EXPECT_EQ(ease(type, 3), 1.0f);
    }
}

TEST(EasingTest, ShapesMatchTheirNames) {
    struct Case {
        EaseType type;
        float t, value;
    };
    for (Case c : {Case{EaseType::Linear, 0.3f, 0.3f}, Case{EaseType::InQuad, 0.5f, 0.25f},
                   Case{EaseType::OutQuad, 0.5f, 0.75f}, Case{EaseType::InOutCubic, 0.5f, 0.5f},
                   Case{EaseType::InCubic, 0.5f, 0.125f}, Case{EaseType::OutQuart, 0.5f, 0.9375f},
                   Case{EaseType::InQuint, 0.5f, 0.03125f}, Case{EaseType::InOutSine, 0.5f, 0.5f},
                   Case{EaseType::OutSine, 1.0f / 3, 0.5f}, Case{EaseType::InExpo, 0.5f, 1.0f / 32},
                   Case{EaseType::OutBounce, 1 / 2.75f, 1}, Case{EaseType::InOutBounce, 0.5f, 0.5f}}) {
        EXPECT_NEAR(ease(c.type, c.t), c.value, 1e-5f) << easeName(c.type) << " at " << c.t;
    }
    // Back goes below the start first; its out form overshoots the end.
    EXPECT_LT(ease(EaseType::InBack, 0.3f), 0);
    EXPECT_GT(ease(EaseType::OutBack, 0.7f), 1);
    // Elastic, spring and punch overshoot the end and come back.
    for (EaseType t : {EaseType::OutElastic, EaseType::Spring, EaseType::Punch}) {
        float peak = 0;
        for (int i = 1; i < 100; ++i) peak = std::max(peak, ease(t, float(i) / 100));
        EXPECT_GT(peak, 1.05f) << easeName(t);
    }
    // The plain curves never leave 0..1 and never go back.
    for (EaseType t : {EaseType::InOutQuad, EaseType::OutCirc, EaseType::InOutExpo, EaseType::OutBounce}) {
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            float v = ease(t, float(i) / 100);
            EXPECT_GE(v, last - (t == EaseType::OutBounce ? 0.3f : 0)) << easeName(t);
            EXPECT_LE(v, 1.0f + 1e-6f) << easeName(t);
            last = v;
        }
    }
}

TEST(EasingTest, ContentValuesMapToTypes) {
    EXPECT_EQ(easeFromInt(23), EaseType::OutBack);
    EXPECT_EQ(easeFromInt(32), EaseType::Punch);
    EXPECT_EQ(easeFromInt(kEaseTypeCount), EaseType::Linear);
    EXPECT_EQ(easeFromInt(-1), EaseType::Linear);
    EXPECT_EQ(easeName(EaseType(99)), "?");
}

}  // namespace
}  // namespace sl
