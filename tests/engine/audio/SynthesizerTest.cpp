// Sound patches: parsing, what the synthesiser renders from them, and the shipped patches.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/DcTrim.h"
#include "engine/audio/SoundPatch.h"
#include "engine/audio/Synthesizer.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace sl {
namespace {

using Json = nlohmann::json;
// STUNTLINE_SOURCE_DIR has to expand to a string literal, because it is joined to "/content" by
// literal concatenation before the std::string is built.
const std::string kContent = STUNTLINE_SOURCE_DIR "/content";

// The check is EXPECT, not ASSERT, because ASSERT needs a void function. A patch that fails to
// parse therefore marks the test as failed and is still returned, in whatever state fromJson left
// it.
SoundPatch parse(const std::string& text) {
    SoundPatch p;
    std::string error;
    EXPECT_TRUE(SoundPatch::fromJson(Json::parse(text), p, error)) << error << "\n" << text;
    return p;
}

// Reads the JSON definition under the content root, then parses it without rendering. The path has
// no extension, as in "sounds/TireScreech". Failures in either step are recorded, and the function
// still returns a patch.
SoundPatch contentPatch(const std::string& path) {
    Json j;
    std::string error;
    EXPECT_TRUE(ClipLoader::loadDefinition(kContent, path, j, error)) << error;
    SoundPatch p;
    EXPECT_TRUE(SoundPatch::fromJson(j, p, error)) << path << ": " << error;
    return p;
}

TEST(Synthesizer, RendersTheSameSamplesEveryTimeAndInAnyOrder) {
    // Noise, random grains and random-step vibrato all come from the patch's own seed.
    const SoundPatch glass = contentPatch("sounds/GlassShatter1");
    const SoundPatch screech = contentPatch("sounds/TireScreech");
    const auto first = Synthesizer::render(glass);
    // Rendering the screech between the two glass renders is what tests the order: any random
    // state carried over from one render to the next would change the second glass result.
    const auto other = Synthesizer::render(screech);
    EXPECT_EQ(Synthesizer::render(glass), first);
    EXPECT_EQ(Synthesizer::render(screech), other);

    // The copy differs from glass in nothing but its seed, so equal samples would mean the seed
    // has no effect on the render.
    SoundPatch reseeded = glass;
    reseeded.seed += 1;
    EXPECT_NE(Synthesizer::render(reseeded), first);
}

// The range from..to has to lie inside the patch's duration, since it is turned into iterator
// offsets into the rendered samples.
struct PitchCase {
    const char* name;
    const char* patch;
    float from, to;  // seconds of the render to measure
    float expectedHz;
};

TEST(Synthesizer, SoundsAtThePitchThePatchNames) {
    // The window of each case avoids the part that would blur its pitch. The first sweep reaches
    // 400 Hz at 0.4 s and is measured from 0.5 s; the delayed one leaves 200 Hz at 0.6 s and is
    // measured up to 0.55 s. In the pitch case 300 Hz times 2 gives 600.
    const PitchCase cases[] = {
        {"sine", R"({"duration": 0.5, "layers": [{"wave": "sine", "freq": 440}]})", 0, 0.5f, 440},
        {"square fundamental", R"({"duration": 0.5, "layers": [{"wave": "square", "freq": 220}]})",
         0, 0.5f, 220},
        {"saw fundamental", R"({"duration": 0.5, "layers": [{"wave": "saw", "freq": 330}]})", 0,
         0.5f, 330},
        {"sweep ends on its target",
         R"({"duration": 1, "layers": [{"wave": "sine", "freq": 200, "sweep": {"to": 400, "time": 0.4}}]})",
         0.5f, 1.0f, 400},
        {"sweep waits for its delay",
         R"({"duration": 1, "layers": [{"wave": "sine", "freq": 200, "sweep": {"to": 400, "time": 0.2, "delay": 0.6}}]})",
         0.0f, 0.55f, 200},
        {"patch pitch scales every layer",
         R"({"duration": 0.5, "pitch": 2, "layers": [{"wave": "triangle", "freq": 300}]})", 0, 0.5f,
         600},
        {"harmonics keep the fundamental",
         R"({"duration": 0.5, "layers": [{"wave": "sine", "freq": 150, "harmonics": [1, 0.5, 0.25]}]})",
         0, 0.5f, 150},
    };
    for (const PitchCase& c : cases) {
        const SoundPatch p = parse(c.patch);
        const auto samples = Synthesizer::render(p);
        // Seconds become sample offsets, cut to whole samples: at 44100 samples a second, 0.5 to
        // 1.0 s is samples 22050 to 44100. The rate comes from the parsed patch, so a case may set
        // its own.
        const std::vector<float> window(samples.begin() + long(c.from * float(p.sampleRate)),
                                        samples.begin() + long(c.to * float(p.sampleRate)));
        // The tolerance is one per cent of the pitch, 4.4 Hz at 440, so it is equally strict for
        // low and high cases.
        EXPECT_NEAR(test::dominantFrequency(window, p.sampleRate), c.expectedHz,
                    c.expectedHz * 0.01f)
            << c.name;
    }
}

TEST(Synthesizer, LayersSoundOnlyInsideTheirSpan) {
    const SoundPatch p = parse(R"({"duration": 1.0, "layers": [
        {"wave": "sine", "freq": 500, "start": 0.2, "length": 0.3},
        {"wave": "noise", "start": 0.7, "length": 0.05, "repeat": {"count": 3, "every": 0.1}}]})");
    const auto s = Synthesizer::render(p);
    // The fixed 44100 relies on the default sample rate, as the patch names none. Adding a
    // sampleRate to the patch means changing it here too.
    auto level = [&](float a, float b) {
        return test::rms(s, size_t(a * 44100), size_t(b * 44100));
    };
    // Silent windows keep 5 ms away from the edges of a layer, for example ending at 0.195 s
    // before the start at 0.2 s, so a sample on the boundary does not decide the result.
    EXPECT_LT(level(0.0f, 0.195f), 1e-4f);
    EXPECT_GT(level(0.25f, 0.45f), 0.3f);
    EXPECT_LT(level(0.505f, 0.695f), 1e-4f);
    for (float copy : {0.7f, 0.8f, 0.9f}) {
        EXPECT_GT(level(copy + 0.01f, copy + 0.04f), 0.1f) << copy;
        EXPECT_LT(level(copy + 0.055f, copy + 0.095f), 1e-4f) << copy;
    }
}

// Attack and release are zero in both patches on purpose. An envelope fading to silence at both
// ends would make the wrap small by itself and hide a missing crossfade.
TEST(Synthesizer, LoopingPatchWrapsWithoutAJump) {
    // 441.3 Hz does not fit a whole number of cycles into 0.5 s: without the crossfade fold the
    // wrap would jump by most of the wave's height.
    const char* patches[] = {
        R"({"duration": 0.5, "loop": true, "layers": [{"wave": "sine", "freq": 441.3, "env": {"attack": 0, "release": 0}}]})",
        R"({"duration": 0.7, "loop": true, "loopCrossfade": 0.1, "layers": [{"wave": "triangle", "freq": 203,
            "vibrato": {"rate": 3.3, "depth": 2}, "env": {"attack": 0, "release": 0}}]})",
    };
    for (const char* text : patches) {
        const auto s = Synthesizer::render(parse(text));
        // front() and back() on an empty vector are undefined, so an empty render has to end the
        // test here.
        ASSERT_FALSE(s.empty());
        // When the clip loops, the first sample follows the last one. The jump between them may be
        // at most a tenth larger than the step maxStep finds within the render itself.
        const float wrap = std::fabs(s.front() - s.back());
        EXPECT_LE(wrap, test::maxStep(s, 0, s.size()) * 1.1f) << text;
    }
}

// All the texts are valid JSON, so Json::parse succeeds and the refusal has to come from fromJson.
// The second string is looked for anywhere in the message, which leaves the rest of the wording
// free to change.
TEST(SoundPatch, ReportsTheKeyOfABadValue) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"layers": [{"wave": "sinus"}]})", "layers[0].wave"},
        {R"({"layers": [{"env": {"attack": -1}}]})", "layers[0].env.attack"},
        {R"({"layers": [{"atack": 0.1}]})", "layers[0].atack: unknown key"},
        {R"({"duration": 1})", "layers"},
        {R"({"layers": []})", "layers"},
        {R"({"layers": [{"filters": [{"type": "notch"}]}]})", "layers[0].filters[0].type"},
        {R"({"layers": [{"sweep": {"time": 1}}]})", "layers[0].sweep"},
        {R"({"layers": [{"vibrato": {"shape": "pink"}}]})", "layers[0].vibrato.shape"},
        {R"({"sampleRate": 100, "layers": [{}]})", "sampleRate"},
        {R"({"layers": [{"harmonics": [1, "x"]}]})", "layers[0].harmonics"},
        {R"([1, 2])", "expected an object"},
    };
    for (auto [text, key] : cases) {
        // A fresh patch and error for each case keep an earlier message from satisfying the
        // search.
        SoundPatch p;
        std::string error;
        EXPECT_FALSE(SoundPatch::fromJson(Json::parse(text), p, error)) << text;
        EXPECT_NE(error.find(key), std::string::npos) << text << " gave: " << error;
    }
}

TEST(SoundContent, EveryPatchLoadsAndSounds) {
    std::vector<std::shared_ptr<AudioClip>> glass;
    // The iterator does not enter subdirectories and gives the files in no fixed order, so nothing
    // below may depend on which patch comes first.
    for (const auto& e : std::filesystem::directory_iterator(kContent + "/sounds")) {
        if (e.path().extension() != ".json") continue;
        // The stem drops the extension the loader does not expect: GlassShatter1.json becomes
        // "sounds/GlassShatter1".
        const std::string path = "sounds/" + e.path().stem().string();
        std::string error;
        auto clip = ClipLoader::load(kContent, path, error);
        // The clip is dereferenced below, so a patch that does not load ends the whole test and
        // the remaining ones are not tried.
        ASSERT_TRUE(clip) << error;
        const auto mono = test::channel(clip->samples(), clip->channels(), 0);
        float peak = 0;
        for (float s : mono) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(test::rms(mono), 0.01f) << path;
        EXPECT_LT(peak, 0.999f) << path << " clips";
        // Pulse waves and drive leave an offset unless synthesis takes it out.
        EXPECT_NEAR(test::mean(mono), 0.0f, 0.01f) << path;
        // A loop starts next to a zero crossing, so starting it from silence does not click.
        if (contentPatch(path).loop) {
            EXPECT_LT(std::fabs(mono.front()), 0.05f) << path << " starts with a click";
        }
        if (path.find("GlassShatter") != std::string::npos) glass.push_back(clip);
    }
    // Variants made from one base with other seeds must not come out identical.
    ASSERT_GE(glass.size(), 2u);
    for (size_t i = 1; i < glass.size(); ++i) EXPECT_NE(glass[i]->samples(), glass[0]->samples());
}

TEST(DcTrim, TakesOutTheOffsetButKeepsAOneShotsEnds) {
    // A tone riding on +0.2: the loop shifts as a whole, the one-shot keeps its first and last
    // samples as they were.
    std::vector<float> tone(4000);
    // The sine turns 200 radians over 4000 samples, about 31.8 cycles. The mean is therefore not
    // exactly 0.2, which is why the loop check subtracts the measured mean.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2f + 0.5f * std::sin(float(i) * 0.05f);
    for (bool loop : {true, false}) {
        auto x = tone;
        removeDcOffset(x, 1, loop, 200);
        EXPECT_NEAR(test::mean(x), 0.0f, 1e-4f) << loop;
        if (loop) {
            EXPECT_NEAR(x[100], tone[100] - test::mean(tone), 1e-4f);
        } else {
            // Subtracting one constant would move the first sample from 0.2 to about 0, so a
            // one-shot needs a correction that vanishes at its ends and still brings the mean to
            // zero.
            EXPECT_NEAR(x.front(), tone.front(), 1e-4f);
            EXPECT_NEAR(x.back(), tone.back(), 1e-4f);
        }
    }
    // Stereo channels are trimmed each by its own offset.
    std::vector<float> stereo;
    // Samples are interleaved left, right. One offset shared by both channels would be 0.1 and
    // would leave 0.2 and -0.2 instead of zeros.
    for (int i = 0; i < 1000; ++i) stereo.insert(stereo.end(), {0.3f, -0.1f});
    removeDcOffset(stereo, 2, true, 0);
    EXPECT_NEAR(stereo[0], 0.0f, 1e-5f);
    EXPECT_NEAR(stereo[1], 0.0f, 1e-5f);
}

TEST(DcTrim, LoopStartsAtItsQuietestEarlyFrameAndKeepsEverySample) {
    std::vector<float> x{0.5f, 0.4f, 0.01f, -0.3f, 0.2f, -0.001f};
    auto rotated = x;
    // Among the first four frames 0.01 has the smallest magnitude, at index 2. The two frames
    // before it move to the end, so the loop keeps its length and its cyclic order.
    EXPECT_EQ(startLoopAtZeroCrossing(rotated, 1, 4), 2u);  // -0.001 lies past the search
    EXPECT_EQ(rotated, (std::vector<float>{0.01f, -0.3f, 0.2f, -0.001f, 0.5f, 0.4f}));
    std::vector<float> stereo{0.5f, 0.5f, 0.0f, 0.3f, 0.1f, -0.1f};  // frames sum |L|+|R|
    // The three frames sum to 1.0, 0.3 and 0.2, so frame 2 wins, although the left channel alone
    // would pick frame 1. Whole frames are rotated, which keeps left and right in their places.
    EXPECT_EQ(startLoopAtZeroCrossing(stereo, 2, 3), 2u);
    EXPECT_EQ(stereo, (std::vector<float>{0.1f, -0.1f, 0.5f, 0.5f, 0.0f, 0.3f}));
}

}  // namespace
}  // namespace sl
