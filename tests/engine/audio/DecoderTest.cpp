// WAV and Ogg Vorbis decoding, and how sound paths resolve to clips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/VorbisDecoder.h"
#include "engine/audio/WavFile.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace sl {
namespace {

namespace fs = std::filesystem;
const std::string kData = STUNTLINE_SOURCE_DIR "/tests/engine/audio/data";

// A path that cannot be opened gives an empty vector and no error, so a wrong name shows up only
// when a decoder refuses the bytes.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A hand-made RIFF image: `format` 1 (integer) or 3 (float), raw little-endian sample bytes.
std::vector<uint8_t> wavImage(uint16_t format, uint16_t channels, uint16_t bits,
                              const std::vector<uint8_t>& data, uint32_t rate = 8000) {
    std::vector<uint8_t> v;
    auto put = [&](uint32_t x, int n) {
        // Low byte first, as RIFF stores numbers: put(16, 4) appends 16, 0, 0, 0.
        for (int i = 0; i < n; ++i) v.push_back(uint8_t(x >> (8 * i)));
    };
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    put(uint32_t(36 + data.size()), 4);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(rate, 4);
    // Bytes per second, then bytes per frame on the next line: 16-bit stereo at 8000 Hz gives
    // 32000 and 4.
    put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    // An unknown chunk with an odd size (padded) must be skipped.
    v.insert(v.end(), {'L', 'I', 'S', 'T'});
    // The size says 3 although four bytes follow, because RIFF does not count the pad byte. A
    // reader that stepped on by 3 would land on the zero and miss the data chunk.
    put(3, 4);
    v.insert(v.end(), {'a', 'b', 'c', 0});
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    // The declared size matches the bytes given, so the truncated case ends in a partial frame and
    // not in a chunk shorter than its header claims.
    put(uint32_t(data.size()), 4);
    v.insert(v.end(), data.begin(), data.end());
    return v;
}

// Copies the floats in host byte order, which is the order WAV needs only on a little-endian
// machine.
std::vector<uint8_t> floatBytes(std::initializer_list<float> xs) {
    std::vector<uint8_t> out;
    for (float x : xs) {
        uint8_t b[4];
        std::memcpy(b, &x, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

TEST(WavFile, DecodesEverySampleFormatToSixteenBits) {
    struct Case {
        const char* name;
        uint16_t format, channels, bits;
        std::vector<uint8_t> data;
        std::vector<int16_t> expected;
    };
    // Expected values follow from the width of each format. 8-bit samples centre on 0x80, so 0xFF
    // becomes 127 << 8. The 24-bit bytes AA 34 12 read as 0x1234AA and lose their low byte. Float
    // 0.5 times 32767 is 16383.5, rounded to 16384, and 3.0 is clamped to 32767. The truncated
    // case has five bytes for 4-byte frames, so one frame survives and the stray byte is dropped.
    const Case cases[] = {
        {"8-bit unsigned", 1, 1, 8, {0x80, 0xFF, 0x00}, {0, 127 << 8, -32768}},
        {"16-bit stereo",
         1,
         2,
         16,
         {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F},
         {1, -1, -32768, 32767}},
        {"24-bit keeps the top bits",
         1,
         1,
         24,
         {0xAA, 0x34, 0x12, 0x00, 0x00, 0x80},
         {0x1234, -32768}},
        {"32-bit integer", 1, 1, 32, {0, 0, 0x34, 0x12}, {0x1234}},
        {"float, clamped", 3, 1, 32, floatBytes({0.5f, -1.0f, 3.0f}), {16384, -32767, 32767}},
        {"truncated data keeps whole frames", 1, 2, 16, {0x01, 0x00, 0x02, 0x00, 0x03}, {1, 2}},
    };
    for (const Case& c : cases) {
        PcmBuffer pcm;
        std::string error;
        ASSERT_TRUE(WavFile::decode(wavImage(c.format, c.channels, c.bits, c.data), pcm, error))
            << c.name << ": " << error;
        EXPECT_EQ(pcm.channels, c.channels) << c.name;
        // 8000 is the default rate of wavImage, which no case overrides.
        EXPECT_EQ(pcm.sampleRate, 8000) << c.name;
        EXPECT_EQ(pcm.samples, c.expected) << c.name;
    }
}

TEST(WavFile, RejectsFilesItCannotPlay) {
    // Apart from the first, the images are well formed except for one property. Twelve bytes make
    // two whole frames of three 16-bit channels, so only the channel count is wrong there; format
    // 2 is neither integer nor float; and a rate of 0 counts as an empty fmt chunk although the
    // chunk is present.
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE"},
        {wavImage(1, 3, 16, std::vector<uint8_t>(12)), "3 channels"},
        {wavImage(2, 1, 16, std::vector<uint8_t>(4)), "unsupported sample format"},
        {wavImage(1, 1, 16, {}), "no samples"},
        {wavImage(1, 1, 16, std::vector<uint8_t>(4), 0), "missing or empty fmt"},
    };
    for (const auto& [bytes, expected] : cases) {
        PcmBuffer pcm;
        std::string error;
        EXPECT_FALSE(WavFile::decode(bytes, pcm, error)) << expected;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(WavFile, WritesWhatItReads) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("sl_wav_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    PcmBuffer pcm;
    pcm.channels = 2;
    pcm.sampleRate = 22050;
    // Climbs from -30000 to 999 * 61 - 30000 = 30939, so both signs are covered and nothing
    // overflows 16 bits. The 1000 values are 500 stereo frames.
    for (int i = 0; i < 1000; ++i) pcm.samples.push_back(int16_t(i * 61 - 30000));
    std::string error;
    ASSERT_TRUE(WavFile::write((dir / "a.wav").string(), pcm, error)) << error;
    PcmBuffer back;
    ASSERT_TRUE(WavFile::read((dir / "a.wav").string(), back, error)) << error;
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.samples, pcm.samples);
    EXPECT_FALSE(WavFile::read((dir / "missing.wav").string(), back, error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
    fs::remove_all(dir);
}

TEST(VorbisDecoder, DecodesShortFilesWholeAndStreamsLongOnes) {
    std::string error;
    PcmBuffer pcm;
    ASSERT_TRUE(VorbisDecoder::decode(readFile(kData + "/tone440.ogg"), pcm, error)) << error;
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_NEAR(double(pcm.frames()), 44100.0, 1024.0);
    EXPECT_NEAR(test::dominantFrequency(test::channel(pcm.samples, 1, 0), 44100), 440, 3);

    // 14 s of stereo: 330 Hz left, 660 Hz right, decoded while it plays.
    auto bytes =
        std::make_shared<const std::vector<uint8_t>>(readFile(kData + "/stereo330_14s.ogg"));
    // The 14 s file comes back streamed with 12.0f passed here, so the clip holds no samples of
    // its own and the audio has to be pulled through openStream().
    auto clip = VorbisDecoder::load("long", bytes, 12.0f, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip->streamed());
    EXPECT_TRUE(clip->samples().empty());
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_NEAR(clip->length(), 14.0f, 0.05f);
    auto stream = clip->openStream();
    // Positions are in frames, not samples or seconds: ten times the rate is ten seconds in,
    // whatever the channel count.
    ASSERT_TRUE(stream->seek(int64_t(clip->sampleRate()) * 10));
    std::vector<int16_t> piece(size_t(clip->sampleRate()) * 2);
    // The read is counted in frames too, so one second of stereo fills a buffer of twice the rate.
    ASSERT_EQ(stream->read(piece.data(), clip->sampleRate()), clip->sampleRate());
    // The two channels carry different tones, so swapped or mixed channels would fail here.
    EXPECT_NEAR(test::dominantFrequency(test::channel(piece, 2, 0), clip->sampleRate()), 330, 3);
    EXPECT_NEAR(test::dominantFrequency(test::channel(piece, 2, 1), clip->sampleRate()), 660, 3);

    const auto whole = readFile(kData + "/tone440.ogg");
    PcmBuffer truncated;
    // Forty bytes end inside the first Ogg page, so the cut falls in the headers, before any
    // audio.
    EXPECT_FALSE(VorbisDecoder::decode({whole.begin(), whole.begin() + 40}, truncated, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(VorbisDecoder::load(
        "wav",
        std::make_shared<const std::vector<uint8_t>>(wavImage(1, 1, 16, std::vector<uint8_t>(8))),
        12.0f, error));
    // The truncated decode has already left text in error, so the wording is checked and not just
    // that it is non-empty.
    EXPECT_NE(error.find("not an Ogg file"), std::string::npos) << error;
}

// A content root in a fresh temp folder with a few sound files.
class ClipLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name joins the process id because tests run in one process would otherwise
        // share a folder.
        root_ = fs::temp_directory_path() /
                ("sl_clips_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "sounds");
        fs::create_directories(root_ / "music");
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& rel, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // load reads it. Only sounds/ and music/ exist as parent folders.
        std::ofstream(root_ / rel) << text;
    }
    std::shared_ptr<AudioClip> load(const std::string& path, std::string& error) {
        return ClipLoader::load(root_.string(), path, error);
    }
    fs::path root_;
};

TEST_F(ClipLoaderTest, ResolvesEveryKindOfPath) {
    write("sounds/Beep.json", R"({"duration": 0.1, "layers": [{"wave": "sine", "freq": 1000}]})");
    // One chord makes one bar of four beats, which at 120 beats a minute lasts the 2 s expected
    // below.
    write("music/Tune.json", R"({"tempo": 120, "instruments": {"t": {"layer": {"wave": "sine"}}},
        "sections": {"A": {"chords": ["C"], "parts": {"t": "x"}}}, "order": ["A"]})");
    PcmBuffer pcm;
    // 800 frames at 8000 Hz are the 0.1 s expected of Blip.
    pcm.samples.assign(800, 1000);
    pcm.sampleRate = 8000;
    std::string error;
    ASSERT_TRUE(WavFile::write((root_ / "sounds/Blip.wav").string(), pcm, error));
    fs::copy_file(kData + "/tone440.ogg", root_ / "sounds/Tone.ogg");

    struct Case {
        const char* path;
        int channels;
        float seconds;
        bool streamed;
    };
    // A path without an extension has to find a .json, .wav or .ogg file. The generated tune is
    // streamed although it is only 2 s long.
    const Case cases[] = {{"sounds/Beep", 1, 0.1f, false},     {"music/Tune", 2, 2.0f, true},
                          {"sounds/Blip.wav", 1, 0.1f, false}, {"sounds/Blip", 1, 0.1f, false},
                          {"sounds/Tone.ogg", 1, 1.0f, false}, {"sounds/Tone", 1, 1.0f, false}};
    for (const Case& c : cases) {
        auto clip = load(c.path, error);
        ASSERT_TRUE(clip) << c.path << ": " << error;
        EXPECT_EQ(clip->channels(), c.channels) << c.path;
        EXPECT_NEAR(clip->length(), c.seconds, 0.03f) << c.path;
        EXPECT_EQ(clip->streamed(), c.streamed) << c.path;
        // Every clip reads back through a stream, exactly as long as it says it is.
        auto stream = clip->openStream();
        // read() counts frames, so the buffer needs 4096 values per channel; a result of 0 ends
        // the loop.
        std::vector<int16_t> buf(4096 * size_t(clip->channels()));
        int64_t total = 0;
        for (int n; (n = stream->read(buf.data(), 4096)) > 0;) total += n;
        EXPECT_EQ(total, clip->frames()) << c.path;
    }
}

TEST_F(ClipLoaderTest, ErrorsNameTheFileAndTheKey) {
    write("sounds/Typo.json", R"({"layers": [{"wave": "sine", "frq": 3}]})");
    write("sounds/Broken.json", R"({"layers": [)");
    // The two files name each other as base, so following them would never end without a limit on
    // depth.
    write("sounds/Loop1.json", R"({"base": "sounds/Loop2"})");
    write("sounds/Loop2.json", R"({"base": "sounds/Loop1"})");
    // RIFF and WAVE sit at offsets 0 and 8 as they should, so the file gets past the signature
    // check and fails on its missing chunks.
    write("sounds/Bad.wav", "RIFF....WAVEjunk");
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"sounds/Typo", {"Typo.json", "layers[0].frq: unknown key"}},
        {"sounds/Broken", {"Broken.json", "not a JSON object"}},
        {"sounds/Loop1", {"deeper than 8"}},
        {"sounds/Bad.wav", {"Bad.wav", "missing"}},
        {"sounds/Nothing", {"Nothing", "no sound"}},
        {"../outside", {"relative to the content root"}},
        {"/etc/passwd.wav", {"relative to the content root"}},
    };
    for (const auto& [path, parts] : cases) {
        // A fresh string for each case, so text left by the case before cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(load(path, error)) << path;
        for (const std::string& p : parts)
            EXPECT_NE(error.find(p), std::string::npos) << path << " gave: " << error;
    }
}

TEST_F(ClipLoaderTest, BaseOverridesKeysAndIncludeSharesInstruments) {
    write("sounds/Base.json", R"({"duration": 0.2, "seed": 1, "layers": [{"wave": "noise"}]})");
    // Has no layers of its own, and a patch without layers is refused, so loading at all shows
    // that the base was merged in.
    write("sounds/Variant.json", R"({"base": "sounds/Base", "seed": 2, "duration": 0.3})");
    write("music/Kit.json", R"({"instruments": {"t": {"layer": {"wave": "sine"}}}})");
    // Part t has no instrument in this file, so the song parses only if the included kit supplies
    // one.
    write("music/Song.json", R"({"include": ["music/Kit"], "tempo": 120,
        "sections": {"A": {"chords": ["C"], "parts": {"t": "x"}}}, "order": ["A"]})");
    std::string error;
    auto base = load("sounds/Base", error);
    auto variant = load("sounds/Variant", error);
    ASSERT_TRUE(base && variant) << error;
    EXPECT_NEAR(variant->length(), 0.3f, 1e-3f);
    // The two clips differ in length, so comparing them whole would pass whatever the seed did.
    // The first 100 samples show that the seed changed the noise itself.
    const std::vector<int16_t> head(variant->samples().begin(), variant->samples().begin() + 100);
    EXPECT_NE(head, std::vector<int16_t>(base->samples().begin(), base->samples().begin() + 100));
    EXPECT_TRUE(load("music/Song", error)) << error;
}

}  // namespace
}  // namespace sl
