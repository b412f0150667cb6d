// The keyboard's steering rise and fall: the "Horizontal" axis climbs to full lock at the keyboard
// source's sensitivity while a key is held and falls back to straight at its gravity, so a short
// tap is a small correction and letting go stops the turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/input/Input.h"
#include "game/controls/InputClavier.h"

namespace {

constexpr float kDt = 0.02f;

void frame(sl::Input& in, const char* key, bool down) {
    in.beginFrame();
    if (key) in.setKey(key, down);
    in.update(kDt);
}

TEST(SteeringFeelTest, TheSteeringAxisRisesAtItsSensitivityAndFallsAtItsGravity) {
    sl::Input in;
    InputClavier keys;
    keys.TuneSteering(in);
    ASSERT_NE(in.axisDef("Horizontal"), nullptr);
    EXPECT_FLOAT_EQ(in.axisDef("Horizontal")->sensitivity, keys.steerSensitivity);
    EXPECT_FLOAT_EQ(in.axisDef("Horizontal")->gravity, keys.steerGravity);
    ASSERT_LT(keys.steerSensitivity, keys.steerGravity) << "the fall is quicker than the rise";

    struct Case {
        const char* key;
        float sign;
    };
    for (const Case& c : {Case{"d", 1}, Case{"right", 1}, Case{"a", -1}, Case{"left", -1}}) {
        SCOPED_TRACE(c.key);
        // Held: the value after n frames is n * dt * sensitivity, up to full lock.
        float held = 0;
        for (int n = 1; n <= 60; ++n) {
            frame(in, n == 1 ? c.key : nullptr, true);
            held += kDt;
            float expected = std::min(1.0f, held * keys.steerSensitivity);
            ASSERT_NEAR(in.getAxis("Horizontal"), c.sign * expected, 1e-4f) << "after " << held << " s held";
        }
        // Let go: back to straight at the gravity.
        float let = 0;
        frame(in, c.key, false);
        let += kDt;
        for (; let < 0.3f; let += kDt) {
            float expected = std::max(0.0f, 1.0f - let * keys.steerGravity);
            ASSERT_NEAR(in.getAxis("Horizontal"), c.sign * expected, 1e-4f) << "after " << let << " s let go";
            frame(in, nullptr, false);
        }
        EXPECT_EQ(in.getAxis("Horizontal"), 0);
    }
}

TEST(SteeringFeelTest, ATapIsASmallCorrection) {
    // A 0.15 s tap reaches a quarter of full lock, where the engine's own rate reached nearly half.
    sl::Input tuned, plain;
    InputClavier keys;
    keys.TuneSteering(tuned);
    for (int n = 0; n < 8; ++n) {
        frame(tuned, n == 0 ? "d" : nullptr, true);
        frame(plain, n == 0 ? "d" : nullptr, true);
    }
    EXPECT_LT(tuned.getAxis("Horizontal"), 0.3f);
    EXPECT_GT(plain.getAxis("Horizontal"), 0.4f);
}

TEST(SteeringFeelTest, RatesThatAreNotRatesKeepTheAxisAsItWas) {
    sl::Input in;
    const sl::AxisDef before = *in.axisDef("Horizontal");
    InputClavier keys;
    for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::infinity()}) {
        keys.steerSensitivity = bad;
        keys.steerGravity = bad;
        keys.TuneSteering(in);
        EXPECT_EQ(in.axisDef("Horizontal")->sensitivity, before.sensitivity) << bad;
        EXPECT_EQ(in.axisDef("Horizontal")->gravity, before.gravity) << bad;
        EXPECT_EQ(in.axisDef("Horizontal")->positiveKeys, before.positiveKeys) << "the keys stay";
    }
}

}  // namespace
