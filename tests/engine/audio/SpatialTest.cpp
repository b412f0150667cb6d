// 3D sound: the two fall-off laws between minimum and maximum distance, as numbers and in the
// real mix, and panning to the side of the listener the source is on.
#include <gtest/gtest.h>

#include "tests/engine/audio/AudioTestEngine.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace sl {
namespace {

using test::AudioEngine;

TEST(AudioRolloff, GainBetweenMinimumAndMaximumDistance) {
    struct Case {
        AudioRolloff law;
        float min, max, distance, gain;
    };
    const auto Log = AudioRolloff::Logarithmic, Lin = AudioRolloff::Linear;
    const Case cases[] =
        {
            {Log, 2, 20, 0.5f, 1},  {Log, 2, 20, 2, 1},     {Log, 2, 20, 4, 0.5f},
            {Log, 2, 20, 20, 0.1f}, {Log, 2, 20, 80, 0.1f},  // holds its level past the maximum
            {Lin, 2, 20, 0.5f, 1},  {Lin, 2, 20, 2, 1},     {Lin, 2, 20, 11, 0.5f},
            {Lin, 2, 20, 20, 0},    {Lin, 2, 20, 80, 0},    {Lin, 5, 2, 4, 1},
            {Lin, 5, 2, 6, 0},   // a maximum below the minimum: a hard edge
            {Log, 0, 10, 3, 0},  // no minimum: only a source on the listener is at full level
        };
    for (const Case& c : cases) {
        const float g = rolloffGain(c.law, c.min, c.max, c.distance);
        EXPECT_NEAR(g, c.gain, c.law == Log && c.min == 0 ? 1e-3f : 1e-6f)
            << (c.law == Log ? "log" : "linear") << " min " << c.min << " max " << c.max << " at "
            << c.distance;
    }
}

// A listener at the origin looking along +Z and one looping 440 Hz source.
class SpatialMix : public ::testing::Test {
  protected:
    SpatialMix() {
        listener = &a.engine->scene().createObject("Camera");
        listener->addComponent<AudioListener>();
    }
    // Left and right level of the source at `position` once the mix has settled.
    std::pair<float, float> levels(AudioSource& s, const Vec3& position) {
        s.transform().setPosition(position);
        a.run(0.06f);
        a.audio->takeCapture();
        a.run(0.2f);
        const auto mix = a.audio->takeCapture();
        return {test::rms(test::channel(mix, 2, 0)), test::rms(test::channel(mix, 2, 1))};
    }
    static float total(std::pair<float, float> lr) { return std::hypot(lr.first, lr.second); }
    AudioSource& source(AudioRolloff law, float blend) {
        AudioSource& s = a.source(test::toneClip(1.0f, 440, false));
        s.setLoop(true);
        s.setSpatialBlend(blend);
        s.setRolloff(law);
        s.setMinDistance(2);
        s.setMaxDistance(20);
        s.play();
        return s;
    }
    AudioEngine a{AudioOutput::Loopback};
    GameObject* listener = nullptr;
};

TEST_F(SpatialMix, GainAtMinimumAndMaximumDistanceForBothLaws) {
    struct Case {
        AudioRolloff law;
        float blend, distance, ratio;
    };
    const Case cases[] = {
        {AudioRolloff::Logarithmic, 1, 2, 1},     {AudioRolloff::Logarithmic, 1, 20, 0.1f},
        {AudioRolloff::Logarithmic, 1, 8, 0.25f}, {AudioRolloff::Linear, 1, 2, 1},
        {AudioRolloff::Linear, 1, 20, 0},         {AudioRolloff::Linear, 1, 11, 0.5f},
        {AudioRolloff::Linear, 0, 20, 1},  // a 2D source ignores distance
        {AudioRolloff::Linear, 0.5f, 20, 0.5f},
    };
    for (const Case& c : cases) {
        AudioSource& s = source(c.law, c.blend);
        const float near = total(levels(s, Vec3(0, 0, 1)));  // inside the minimum: full level
        const float at = total(levels(s, Vec3(0, 0, c.distance)));
        ASSERT_GT(near, 0.05f);
        EXPECT_NEAR(at / near, c.ratio, 0.02f) << (c.law == AudioRolloff::Linear ? "linear" : "log")
                                               << " blend " << c.blend << " at " << c.distance;
        s.stop();
        s.setEnabled(false);
    }
}

TEST_F(SpatialMix, PansToTheSideOfTheListenerTheSourceIsOn) {
    AudioSource& s = source(AudioRolloff::Linear, 1);
    s.setMinDistance(50);
    s.setMaxDistance(100);
    auto [aheadL, aheadR] = levels(s, Vec3(0, 0, 5));
    EXPECT_NEAR(aheadL, aheadR, aheadL * 0.05f);
    auto [rightL, rightR] = levels(s, Vec3(5, 0, 0));
    EXPECT_GT(rightR, rightL * 1.5f) << "+X is the listener's right";
    listener->transform().setEulerAngles(Vec3(0, 180, 0));  // now looking along -Z
    auto [turnedL, turnedR] = levels(s, Vec3(5, 0, 0));
    EXPECT_GT(turnedL, turnedR * 1.5f) << "turned round, +X is on the left";
    s.setSpatialBlend(0);
    auto [flatL, flatR] = levels(s, Vec3(5, 0, 0));
    EXPECT_NEAR(flatL, flatR, flatL * 0.05f) << "2D sounds stay centred";
}

}  // namespace
}  // namespace sl
