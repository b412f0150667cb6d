// Generated music: the notation, what the generator plays from it, and the shipped loops.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/MusicGenerator.h"
#include "engine/audio/MusicLoop.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace sl {
namespace {

using Json = nlohmann::json;
const std::string kContent = STUNTLINE_SOURCE_DIR "/content";

TEST(MusicLoop, ParsesChordsAndTokens) {
    // root counts semitones above C, from 0 to 11, and intervals count semitones above the root.
    // Flats wrap: Cb is one below C and so gives 11, while Bb gives 10.
    struct ChordCase {
        const char* name;
        int root;
        std::vector<int> intervals;
    };
    const ChordCase chords[] = {
        {"Am", 9, {0, 3, 7}},  {"F#7", 6, {0, 4, 7, 10}}, {"Bbmaj7", 10, {0, 4, 7, 11}},
        {"Cb", 11, {0, 4, 7}}, {"E5", 4, {0, 7}},         {"Dsus4", 2, {0, 5, 7}}};
    for (const ChordCase& c : chords) {
        MusicChord chord;
        ASSERT_TRUE(MusicChord::parse(c.name, chord)) << c.name;
        EXPECT_EQ(chord.root, c.root) << c.name;
        EXPECT_EQ(chord.intervals, c.intervals) << c.name;
    }
    // In turn: a letter past G, a quality that is not known, no text, and two sharps.
    for (const char* bad : {"H", "Amin", "", "C##"}) {
        MusicChord chord;
        EXPECT_FALSE(MusicChord::parse(bad, chord)) << bad;
    }

    // What value holds depends on kind: for a Note a MIDI number (A4 is 69, so C#5 is 73), for a
    // Degree the digit, with 0 for R. octave is the shift asked for by ' (up) or , (down), and
    // stays 0 for a named note, whose octave is already in value.
    struct TokenCase {
        const char* text;
        MusicToken::Kind kind;
        int value, octave;
    };
    const TokenCase tokens[] = {{"C#5", MusicToken::Note, 73, 0},  {"Bb3", MusicToken::Note, 58, 0},
                                {"A4", MusicToken::Note, 69, 0},   {"R'", MusicToken::Degree, 0, 1},
                                {"5,", MusicToken::Degree, 5, -1}, {"x", MusicToken::Hit, 0, 0},
                                {"-", MusicToken::Hold, 0, 0},     {"a", MusicToken::Arp, 0, 0}};
    for (const TokenCase& t : tokens) {
        MusicToken tok;
        ASSERT_TRUE(MusicToken::parse(t.text, tok)) << t.text;
        EXPECT_EQ(tok.kind, t.kind) << t.text;
        EXPECT_EQ(tok.value, t.value) << t.text;
        EXPECT_EQ(tok.octave, t.octave) << t.text;
    }
    // In turn: an unknown letter, a note with no octave, a stray character after a degree, a
    // two-digit octave, and the degree 1, since the root is written R.
    for (const char* bad : {"Q", "C", "R+", "C10", "1"}) {
        MusicToken tok;
        EXPECT_FALSE(MusicToken::parse(bad, tok)) << bad;
    }
}

// A one-bar loop with a pure sine instrument, to hear which notes the generator picks.
Json sineLoop(const std::string& chord, const std::string& pattern) {
    // At tempo 60 a beat is one second, and a bar of sixteen tokens gives each a quarter of a
    // second. Reverb is off and the wave is a sine, so the strongest frequency is that of the
    // note. chord and pattern are pasted into JSON text, so they must not contain quotes.
    return Json::parse(R"({"tempo": 60, "reverb": {"mix": 0},
        "instruments": {"tone": {"octave": 2, "voicingLow": 60, "layer": {"wave": "sine", "freq": 110,
            "env": {"attack": 0.01, "release": 0.01}}}},
        "sections": {"A": {"chords": [")" +
                       chord + R"("], "parts": {"tone": ")" + pattern + R"("}}},
        "order": ["A"]})");
}

TEST(MusicGenerator, PlaysTheNotesThePatternNames) {
    struct Case {
        const char* chord;
        const char* pattern;
        // Expected pitch, counted in semitones from the root in octave 2: the fifth of A is 7 up,
        // 110 * 2^(7/12) = 164.81. The same token 3 gives 3 semitones over Am and 4 over A.
        float hz;
    };
    const Case cases[] = {
        {"A", "R - - - - - - - - - - - - - - -", 110.0f},    // A2
        {"A", "5 - - - - - - - - - - - - - - -", 164.81f},   // E3, the fifth
        {"Am", "3 - - - - - - - - - - - - - - -", 130.81f},  // C3, the minor third
        {"A", "3 - - - - - - - - - - - - - - -", 138.59f},   // C#3, the major third
        {"G7", "7 - - - - - - - - - - - - - - -", 174.61f},  // F3, the seventh above G2
        {"A", "R' - - - - - - - - - - - - - - -", 220.0f},   // an octave up
        {"C", "E4 - - - - - - - - - - - - - - -", 329.63f},  // a note by name ignores the chord
    };
    for (const Case& c : cases) {
        MusicLoop loop;
        std::string error;
        ASSERT_TRUE(MusicLoop::fromJson(sineLoop(c.chord, c.pattern), loop, error)) << error;
        const auto left = test::channel(MusicGenerator::render(loop), 2, 0);
        // One percent is well under a semitone, which is about 6 percent, so a neighbouring note
        // fails.
        EXPECT_NEAR(test::dominantFrequency(left, loop.sampleRate), c.hz, c.hz * 0.01f)
            << c.chord << " " << c.pattern;
    }
}

TEST(MusicGenerator, HoldsRestsAndTransposes) {
    MusicLoop loop;
    std::string error;
    Json j = sineLoop("C", "A4 - - - . . . . . . . . . . . .");
    // Twelve semitones, one octave: A4 at 440 Hz sounds at 880. A note given by name ignores the
    // chord but still follows the transposition.
    j["transpose"] = 12;
    ASSERT_TRUE(MusicLoop::fromJson(j, loop, error)) << error;
    const auto left = test::channel(MusicGenerator::render(loop), 2, 0);
    const size_t beat = size_t(loop.sampleRate);  // 60 bpm
    // Held for four sixteenths (one beat), then silent for the rest of the bar.
    EXPECT_NEAR(test::dominantFrequency({left.begin(), left.begin() + long(beat)}, loop.sampleRate),
                880, 9);
    // Both windows stay a tenth of a beat clear of the note's end, so the 0.01 s release falls in
    // neither. At 60 bpm that tenth is 0.1 s.
    EXPECT_GT(test::rms(left, beat / 2, beat * 9 / 10), 0.1f);
    EXPECT_LT(test::rms(left, beat * 11 / 10, beat * 4), 1e-3f);
}

TEST(MusicLoop, ReportsTheKeyOfABadValue) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("parts": {"bell": "x"})", "sections.A.parts.bell: no instrument"},
        {R"("parts": {"tone": "C4 Q"})", "sections.A.parts.tone: bad token \"Q\""},
        {R"("parts": {"kit": "x C4"})", "drum parts take only"},
        {R"("parts": {"tone": {"pattern": "x", "step": 2}})",
         "sections.A.parts.tone.step: unknown key"},
    };
    for (auto [parts, expected] : cases) {
        // tone has a pitched layer and kit a drum patch, so the note C4 is accepted in one and
        // refused in the other. The rest of the loop is the same in each case, which leaves the
        // parts as the source of the error.
        const Json j = Json::parse(std::string(R"({"tempo": 100,
            "instruments": {"tone": {"layer": {"wave": "sine"}},
                            "kit": {"patch": {"layers": [{"wave": "noise"}]}}},
            "sections": {"A": {"chords": ["C"], )") +
                                   parts + R"(}}, "order": ["A"]})");
        MusicLoop loop;
        std::string error;
        EXPECT_FALSE(MusicLoop::fromJson(j, loop, error)) << parts;
        EXPECT_NE(error.find(expected), std::string::npos) << parts << " gave: " << error;
    }
    MusicLoop loop;
    std::string error;
    Json noOrder = sineLoop("C", "x");
    // Becomes a one-element array. Section A exists and B does not, so the error has to name the
    // place in the order.
    noOrder["order"] = {"B"};
    EXPECT_FALSE(MusicLoop::fromJson(noOrder, loop, error));
    EXPECT_NE(error.find("order[0]"), std::string::npos) << error;
}

// FNV-1a over the samples: equal hashes, equal sound.
uint64_t sampleHash(const std::vector<int16_t>& samples) {
    // Both constants are part of the pinned hash further down: a change to either calls for a new
    // one.
    uint64_t h = 1469598103934665603ull;
    for (int16_t s : samples) {
        // The cast turns -1 into 0xffff; without it the sign would spread through all 64 bits.
        h ^= uint16_t(s);
        h *= 1099511628211ull;
    }
    return h;
}

// Drums (one with noise), a swung pitched part with an echo, a noisy part with its own echo,
// split bars and reverb: every path of the mix. The pinned hash is the sound this loop had
// before the generator was made to use less memory; a change of sound shows here.
const char* kEveryPathLoop = R"({"tempo": 132, "seed": 7, "swing": 0.1, "sampleRate": 16000,
 "reverb": {"mix": 0.3, "size": 0.7, "damping": 0.5},
 "instruments": {
   "kick": {"gain": 0.9, "reverb": 0.2, "patch": {"duration": 0.3, "seed": 1, "layers": [
     {"wave": "sine", "freq": 150, "sweep": {"to": 50, "time": 0.08},
      "env": {"attack": 0.001, "decay": 0.25, "sustain": 0, "release": 0.03}}]}},
   "hat": {"gain": 0.3, "pan": 0.4, "patch": {"duration": 0.1, "seed": 2, "layers": [
     {"wave": "noise", "env": {"attack": 0.001, "decay": 0.05, "sustain": 0, "release": 0.01},
      "filters": [{"type": "highpass", "cutoff": 6000}]}]}},
   "keys": {"octave": 4, "gain": 0.3, "pan": -0.3, "reverb": 0.4, "humanize": 0.1,
     "delay": {"beats": 0.75, "feedback": 0.4, "mix": 0.3},
     "layer": {"wave": "saw", "freq": 220, "env": {"attack": 0.01, "decay": 0.2, "sustain": 0.5, "release": 0.3}}},
   "air": {"octave": 5, "gain": 0.2, "reverb": 0.6, "delay": {"beats": 0.5, "feedback": 0.5, "mix": 0.4},
     "layer": {"wave": "noise", "freq": 880, "env": {"attack": 0.05, "decay": 0.1, "sustain": 0.3, "release": 0.2}}}
 },
 "sections": {
   "A": {"chords": ["Am", "F G"], "parts": {"kick": "x...x...x...x.x.", "hat": "..x...x...x...o.",
     "keys": {"pattern": "x - - a a a R' -", "steps": 2}, "air": {"pattern": "E5 - . .", "steps": 4}}},
   "B": {"chords": ["Dm7", "E7"], "parts": {"kick": "X.......X.x.....", "keys": "5 - - - 3 - 7, - - - R - - - - -"}}
 },
 "order": ["A", "B", "A"]})";

TEST(MusicGenerator, RendersTheSameSamplesInEveryForm) {
    const Json def = Json::parse(kEveryPathLoop);
    MusicLoop loop;
    std::string error;
    ASSERT_TRUE(MusicLoop::fromJson(def, loop, error)) << error;
    const PcmBuffer pcm = MusicGenerator::renderPcm(loop);
    // Sections A, B, A of two bars each are 24 beats, 10.909 s at 132 bpm. At 16000 Hz that is
    // 174545 whole frames, or 349090 samples in stereo. The tail of the last notes adds no length.
    EXPECT_EQ(pcm.samples.size(), 349090u);
    EXPECT_EQ(sampleHash(pcm.samples), 0x3275ce60fd83b493ull);
    // The float render, rounded, is the same sound.
    EXPECT_EQ(PcmBuffer::fromFloat(MusicGenerator::render(loop), 2, loop.sampleRate).samples, pcm.samples);

    // A clip loaded from a file plays the same samples through its stream, from the start and
    // after a seek made before the render has finished.
    const auto dir = std::filesystem::temp_directory_path() / ("stuntline-music-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "music");
    std::ofstream(dir / "music" / "every.json") << kEveryPathLoop;
    auto clip = ClipLoader::load(dir.string(), "music/every", error);
    ASSERT_TRUE(clip) << error;
    ASSERT_TRUE(clip->streamed());
    ASSERT_EQ(clip->frames() * 2, int64_t(pcm.samples.size()));
    auto stream = clip->openStream();
    auto seeked = clip->openStream();
    // The seek has to come before the loop below, which reads the other stream to its end and so
    // waits for the whole render.
    ASSERT_TRUE(seeked->seek(1000));
    std::vector<int16_t> played, chunk(2 * 4096);
    // read() counts frames, the buffers count samples, hence the factor 2. The loop ends at the
    // first 0, so read() has to wait for samples still being made; a 0 in between would cut the
    // sound short and change the hash.
    for (int n; (n = stream->read(chunk.data(), 4096)) > 0;)
        played.insert(played.end(), chunk.begin(), chunk.begin() + 2 * n);
    EXPECT_TRUE(stream->ready());
    EXPECT_EQ(sampleHash(played), sampleHash(pcm.samples));
    ASSERT_EQ(seeked->read(chunk.data(), 4), 4);
    // Frame 1000 starts at sample 2000, and four frames are eight samples.
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + 8, pcm.samples.begin() + 2000));
    std::filesystem::remove_all(dir);
}

TEST(MusicContent, EveryLoopRendersAsASeamlessStereoLoop) {
    int loops = 0;
    for (const auto& e : std::filesystem::directory_iterator(kContent + "/music")) {
        if (e.path().extension() != ".json") continue;
        const std::string path = "music/" + e.path().stem().string();
        Json j;
        MusicLoop loop;
        std::string error;
        ASSERT_TRUE(ClipLoader::loadDefinition(kContent, path, j, error)) << error;
        ASSERT_TRUE(MusicLoop::fromJson(j, loop, error)) << path << ": " << error;
        // Set after parsing and before rendering, since the render takes its rate from the loop.
        loop.sampleRate = 16000;  // the structure and the seam do not need the full rate
        const auto mix = MusicGenerator::render(loop);
        // A loop's length in frames need not be whole, so the count may differ from it by up to
        // one.
        ASSERT_NEAR(double(mix.size()) / 2, double(loop.seconds()) * loop.sampleRate, 1.0) << path;
        EXPECT_GT(loop.seconds(), 20.0f) << path << " is too short to loop unnoticed";
        for (int ch = 0; ch < 2; ++ch) {
            const auto x = test::channel(mix, 2, ch);
            EXPECT_GT(test::rms(x), 0.05f) << path;
            // Notes and echoes wrap to the start, so the seam is no bigger than any other step.
            EXPECT_LE(std::fabs(x.front() - x.back()), test::maxStep(x, 0, x.size())) << path;
            EXPECT_NEAR(test::mean(x), 0.0f, 0.01f) << path << " has an offset";
            float peak = 0;
            for (float s : x) peak = std::max(peak, std::fabs(s));
            // The limit is just below full scale, so that a mix held at 1.0 fails as well.
            EXPECT_LT(peak, 0.999f) << path << " clips";
            EXPECT_LT(std::fabs(x.front()), 0.05f) << path << " starts with a click";
        }
        ++loops;
    }
    // Without this the test would pass on an empty directory, where none of the checks above run.
    EXPECT_GE(loops, 6);
}

}  // namespace
}  // namespace sl
