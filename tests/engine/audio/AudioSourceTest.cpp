// Sources in a running engine: playing time, play position, pauses and one-shots, on the null
// device of headless runs and on the real OpenAL mix rendered offline (loopback), with clips in
// memory and streamed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestEngine.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace sl {
namespace {

using test::AudioEngine;
using test::kFrame;
using test::toneClip;

// One row of the test matrix. GetParam() hands it to each TEST_P below, so whatever those tests
// expect has to hold for a silent device and a real mix, with clips in memory and streamed.
struct Setup {
    AudioOutput output;
    bool streamed;
};

class AudioSourceTest : public ::testing::TestWithParam<Setup> {
  protected:
    AudioSourceTest() : a(GetParam().output) {}
    std::shared_ptr<AudioClip> tone(float seconds) {
        return toneClip(seconds, 440, GetParam().streamed);
    }
    AudioEngine a;
};

TEST_P(AudioSourceTest, RunsOnTheRequestedDevice) {
    EXPECT_EQ(a.audio->output(), GetParam().output);
}

TEST_P(AudioSourceTest, PitchTwoHalvesThePlayingTime) {
    auto framesUntilDone = [&](float pitch) {
        AudioSource& s = a.source(tone(1.0f));
        s.setPitch(pitch);
        s.play();
        // The loop below gives up at 200 frames; a source that never ends then yields 200 and
        // fails the checks instead of hanging the run.
        int frames = 0;
        while (s.isPlaying() && frames < 200) a.run(kFrame), ++frames;
        return frames;
    };
    const int normal = framesUntilDone(1.0f);
    const int doubled = framesUntilDone(2.0f);
    // One second of clip lasts about 50 frames; pitch 2 uses it up in half as many. The one frame
    // of slack covers an end that falls between two frames.
    EXPECT_NEAR(normal, 50, 1);
    EXPECT_NEAR(doubled, 25, 1);
}

TEST_P(AudioSourceTest, PlayPositionIsSetAndReadBack) {
    AudioSource& s = a.source(tone(1.0f));
    s.setTime(0.4f);  // before playing: where play() will start
    EXPECT_NEAR(s.time(), 0.4f, 1e-4f);
    s.play();
    a.run(0.2f);
    EXPECT_NEAR(s.time(), 0.6f, 0.01f);

    s.setTime(0.1f);  // while playing: a jump
    EXPECT_NEAR(s.time(), 0.1f, 0.01f);
    s.setPitch(2);
    a.run(0.1f);
    // At pitch 2, 0.1 s of running covers 0.2 s of clip, so 0.1 becomes 0.3.
    EXPECT_NEAR(s.time(), 0.3f, 0.01f);

    s.setTime(7.0f);  // clamped to the clip
    EXPECT_LE(s.time(), 1.0f);

    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);

    // Pitch is still 2 from above: left so, 1.3 s would cover 2.6 s of clip and the last check
    // would see 0.6 instead of 0.3.
    s.setPitch(1);
    s.setLoop(true);
    s.play();
    a.run(1.3f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.3f, 0.01f);
}

TEST_P(AudioSourceTest, GlobalPauseHoldsEverySourceThatDoesNotIgnoreIt) {
    AudioSource& game = a.source(tone(2.0f), "Game");
    AudioSource& menu = a.source(tone(2.0f), "Menu");
    menu.setIgnoreListenerPause(true);
    game.play();
    menu.play();
    a.run(0.2f);

    // The pause is a static call, not made on a source, so it reaches both at once: game stays at
    // 0.2 while menu runs on to 0.2 + 0.3 = 0.5.
    AudioListener::setPaused(true);
    a.run(0.3f);
    EXPECT_NEAR(game.time(), 0.2f, 0.01f);
    EXPECT_TRUE(game.isPlaying()) << "held by the listener, not stopped";
    EXPECT_NEAR(menu.time(), 0.5f, 0.01f);

    AudioListener::setPaused(false);
    a.run(0.2f);
    EXPECT_NEAR(game.time(), 0.4f, 0.01f);
    EXPECT_NEAR(menu.time(), 0.7f, 0.01f);
}

TEST_P(AudioSourceTest, PauseStopAndOneShots) {
    AudioSource& s = a.source(tone(1.0f));
    s.play();
    a.run(0.2f);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    a.run(0.2f);
    EXPECT_NEAR(s.time(), 0.2f, 0.01f);
    s.play();  // goes on from the pause
    a.run(0.1f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.3f, 0.01f);

    s.playOneShot(tone(0.3f), 0.5f);
    EXPECT_EQ(a.audio->voiceCount(), 2u);
    a.run(0.1f);
    EXPECT_NEAR(s.time(), 0.4f, 0.01f) << "a one-shot leaves the clip alone";
    a.run(0.3f);
    // The one-shot has had 0.1 + 0.3 = 0.4 s for its 0.3 s, while the clip stands at 0.7 of 1 s
    // and keeps its voice.
    EXPECT_EQ(a.audio->voiceCount(), 1u) << "the one-shot ended on its own";

    s.playOneShot(tone(0.3f));
    // No frame runs between these calls, so stop() has to release the voices itself and not leave
    // them for the next update.
    s.stop();
    EXPECT_EQ(a.audio->voiceCount(), 0u) << "stop ends one-shots too";

    s.play();
    s.setClip(tone(0.5f));
    EXPECT_FALSE(s.isPlaying()) << "a new clip stops the old one";
    s.setPlayOnAwake(true);
    s.setEnabled(false);
    EXPECT_EQ(a.audio->voiceCount(), 0u);
    s.setEnabled(true);
    EXPECT_TRUE(s.isPlaying()) << "play on awake starts it again when enabled";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AudioSourceTest,
    ::testing::Values(Setup{AudioOutput::Null, false}, Setup{AudioOutput::Null, true},
                      Setup{AudioOutput::Loopback, false}, Setup{AudioOutput::Loopback, true}),
    [](const auto& info) {
        return std::string(info.param.output == AudioOutput::Null ? "Null" : "Loopback") +
               (info.param.streamed ? "Streamed" : "InMemory");
    });

TEST(AudioMix, CarriesWhatPlaysAndGoesQuietOnPause) {
    AudioEngine a(AudioOutput::Loopback);
    AudioSource& s = a.source(toneClip(2.0f, 440, true));
    s.play();
    a.run(0.3f);
    auto mix = a.audio->takeCapture();
    // 0.3 s at 44100 Hz is 13230 frames, each with a left and a right sample: 26460.
    ASSERT_EQ(mix.size(), size_t(0.3 * 44100) * 2);
    for (int ch = 0; ch < 2; ++ch) {
        const auto x = test::channel(mix, 2, ch);
        EXPECT_GT(test::rms(x, 2000), 0.1f);
        EXPECT_NEAR(test::dominantFrequency(x, 44100), 440, 4);
    }
    AudioListener::setPaused(true);
    a.run(0.1f);
    // takeCapture() hands over what was mixed since the previous take, so this buffer holds just
    // the paused 0.1 s. The first 200 of its 4410 frames are skipped, since the sound may still be
    // dying away there.
    EXPECT_LT(test::rms(test::channel(a.audio->takeCapture(), 2, 0), 200), 1e-4f);
    AudioListener::setPaused(false);
    a.run(0.1f);
    EXPECT_GT(test::rms(test::channel(a.audio->takeCapture(), 2, 0), 200), 0.1f);
    s.stop();
    a.run(0.1f);
    EXPECT_LT(test::rms(test::channel(a.audio->takeCapture(), 2, 0), 200), 1e-4f);
}

TEST(AudioMix, EngineLoopFollowsThePitchInItsDominantFrequency) {
    AudioEngine a(AudioOutput::Loopback);
    std::string error;
    auto clip = a.engine->resources().loadAsset<AudioClip>("sounds/EngineLoop", error);
    ASSERT_TRUE(clip) << error;
    AudioSource& engine = a.source(clip, "Engine");
    engine.setLoop(true);
    engine.play();
    auto dominantAt = [&](float pitch) {
        engine.setPitch(pitch);
        a.run(0.1f);  // let the new pitch settle
        // Throws away the settling time so that the capture after it holds one pitch.
        a.audio->takeCapture();
        a.run(1.0f);
        // One second is 44100 samples, padded to 65536 for the transform: bins of about 0.67 Hz,
        // fine enough for ratios held to 0.02.
        return test::dominantFrequency(test::channel(a.audio->takeCapture(), 2, 0), 44100, 30,
                                       1000);
    };
    const float base = dominantAt(1.0f);
    const float revved = dominantAt(1.5f);
    const float idle = dominantAt(0.5f);
    EXPECT_NEAR(base, 90, 90 * 0.03f) << "the patch's fundamental";
    // Compared with the measured base and not with 90, so the 3 percent allowed there does not add
    // to the error here.
    EXPECT_NEAR(revved / base, 1.5f, 0.02f);
    EXPECT_NEAR(idle / base, 0.5f, 0.02f);
}

// A streamed clip whose samples are still being made (a music loop rendering on its worker):
// the device reads nothing from it meanwhile, so no frame waits, and once it is ready the
// voice starts from the clip's first sample.
TEST(AudioMix, AStreamNotReadyYetIsWaitedForWithoutBlockingAndPlaysFromItsStart) {
    // Shared by the test and the stream: the stream is made by the clip's factory, out of the
    // test's reach, so this is how the test releases it and sees its reads.
    struct State {
        bool ready = false;
        int readsBeforeReady = 0;
        int64_t firstReadAt = -1;
    };
    auto state = std::make_shared<State>();
    auto tone = toneClip(2.0f, 440, false);
    class Pending : public AudioStream {
      public:
        Pending(std::shared_ptr<State> st, std::shared_ptr<AudioClip> tone) : st_(std::move(st)), tone_(std::move(tone)) {}
        bool ready() const override { return st_->ready; }
        int read(int16_t* out, int frames) override {
            // Counts an early read and still serves it, so a device that reads too soon shows up
            // in the count below.
            if (!st_->ready) ++st_->readsBeforeReady;
            if (st_->firstReadAt < 0) st_->firstReadAt = pos_;
            const auto& samples = tone_->samples();
            // The clip is mono, so frames and samples are the same number here. At the end n is 0
            // and the read reports that nothing is left.
            const int n = int(std::min<int64_t>(frames, int64_t(samples.size()) - pos_));
            if (n <= 0) return 0;
            std::copy_n(samples.begin() + pos_, n, out);
            pos_ += n;
            return n;
        }
        bool seek(int64_t frame) override {
            pos_ = std::clamp<int64_t>(frame, 0, int64_t(tone_->samples().size()));
            return true;
        }

      private:
        std::shared_ptr<State> st_;
        std::shared_ptr<AudioClip> tone_;
        int64_t pos_ = 0;
    };
    // Each stream the factory makes gets its own position, while the state is shared with the
    // test. The captured pointers keep state and tone alive as long as the clip holds the factory.
    auto clip = std::make_shared<AudioClip>("pending", 1, 44100, tone->frames(),
                                            [state, tone] { return std::make_unique<Pending>(state, tone); });
    AudioEngine a(AudioOutput::Loopback);
    AudioSource& s = a.source(clip);
    s.play();
    a.run(0.2f);
    EXPECT_EQ(state->readsBeforeReady, 0) << "the device waited for samples that were not there";
    // Waiting counts as playing, or the source would be taken for finished before its first
    // sample.
    EXPECT_TRUE(s.isPlaying());
    EXPECT_LT(test::rms(test::channel(a.audio->takeCapture(), 2, 0)), 1e-4f);
    state->ready = true;
    a.run(0.3f);
    EXPECT_EQ(state->firstReadAt, 0) << "the voice should start from the clip's first sample";
    const auto x = test::channel(a.audio->takeCapture(), 2, 0);
    EXPECT_GT(test::rms(x, 2000), 0.1f);
    EXPECT_NEAR(test::dominantFrequency(x, 44100), 440, 4);
}

TEST(AudioSystem, WithoutOneSourcesDoNothing) {
    EngineOptions o;
    o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
    o.headless = true;
    Engine engine(o);
    auto& s = engine.scene().createObject("Speaker").addComponent<AudioSource>();
    s.setClip(toneClip(0.5f, 440, false));
    s.play();
    s.playOneShot(toneClip(0.5f, 440, false));
    engine.frame(kFrame, kFrame);
    EXPECT_FALSE(s.isPlaying());
    s.setTime(0.25f);
    EXPECT_NEAR(s.time(), 0.25f, 1e-4f);
}

TEST(AudioSystem, NoSoundCardMeansSilenceAndOneLogLine) {
    // Cleared before the engine is built, so that lines from earlier tests are not counted.
    Log::clearLines();
    AudioEngine a(AudioOutput::Device);
    if (a.audio->output() != AudioOutput::Null) GTEST_SKIP() << "this machine has a sound card";
    int lines = 0;
    for (const std::string& line : Log::lines()) lines += line.find("Audio") != std::string::npos;
    EXPECT_EQ(lines, 1);
    AudioSource& s = a.source(toneClip(0.5f, 440, false));
    s.play();
    a.run(0.2f);
    EXPECT_NEAR(s.time(), 0.2f, 0.01f) << "the silent fallback still keeps time";
}

TEST(AudioSystem, PrefabsSetSourceFieldsAndLoadClipsByPath) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("sl_audio_prefab_" + std::to_string(::getpid()));
    fs::create_directories(root / "resources/test");
    fs::create_directories(root / "sounds");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the engine reads it.
    std::ofstream(root / "sounds/Beep.json")
        << R"({"duration": 0.5, "layers": [{"wave": "sine", "freq": 800}]})";
    std::ofstream(root / "resources/test/Speaker.json") << R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "sounds/Beep", "loop": true, "volume": 0.5, "pitch": 1.25,
         "spatialBlend": 1, "rolloff": 1, "minDistance": 3, "maxDistance": 30,
         "ignoreListenerPause": true, "playOnAwake": true}]})";
    {
        // The block ends the engine before the directory it reads from is removed.
        EngineOptions o;
        o.contentRoot = root.string();
        o.headless = true;
        Engine engine(o);
        engine.addSystem(std::make_unique<AudioSystem>(engine));
        // Prefab names are looked up under resources/, the clip path inside the prefab from the
        // content root.
        auto prefab = engine.resources().load("test/Speaker");
        ASSERT_TRUE(prefab);
        GameObject& go = sl::instantiate(engine.scene(), *prefab);
        auto* s = go.getComponent<AudioSource>();
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->clip());
        EXPECT_NEAR(s->clip()->length(), 0.5f, 1e-3f);
        EXPECT_TRUE(s->loop());
        EXPECT_FLOAT_EQ(s->volume(), 0.5f);
        EXPECT_FLOAT_EQ(s->pitch(), 1.25f);
        EXPECT_EQ(s->rolloff(), AudioRolloff::Linear);
        EXPECT_FLOAT_EQ(s->minDistance(), 3);
        EXPECT_FLOAT_EQ(s->maxDistance(), 30);
        EXPECT_TRUE(s->ignoreListenerPause());
        EXPECT_TRUE(s->isPlaying()) << "play on awake";
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace sl
