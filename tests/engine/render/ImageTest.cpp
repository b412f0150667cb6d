// Image codecs: orientation at the file boundary, lossless PNG, JPEG at the painter's quality.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace sl {
namespace {

// A 2×2 PNG written by hand: top row red, green; bottom row blue, white.
const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd,
    0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0xc0, 0x00, 0xc2, 0x0c, 0xff, 0x81, 0x00, 0x00, 0x1f, 0xee, 0x05, 0xfb, 0x0b,
    0xd9, 0x68, 0x8b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The length is passed in because PNG data holds zero bytes, and a string built from the pointer
// alone would end at the first of them.
std::string bytesOf(const unsigned char* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// Smooth gradients with a few hard edges: what a painted car texture looks like.
Image paintedImage(int w, int h) {
    Image img(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.at(x, y);
            // Cells are 32 pixels wide and 48 high, and those whose column plus row divides by 3
            // are flat red. Pixel (0, 0) is in cell 0 + 0 and is striped; pixel (40, 2) is in cell
            // 1 + 0 and shows the gradient.
            bool stripe = (x / 32 + y / 48) % 3 == 0;
            p[0] = uint8_t(stripe ? 230 : x * 255 / w);
            p[1] = uint8_t(stripe ? 40 : y * 255 / h);
            p[2] = uint8_t(stripe ? 40 : 128);
        }
    return img;
}

// Averages the difference over bytes, not pixels, so the result is in colour levels from 0 to 255.
// The loop runs over the bytes of `a` and indexes `b` unchecked, so both images must have the same
// size and channel count, and `a` must not be empty or the division is by zero.
double meanAbsError(const Image& a, const Image& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i) sum += std::abs(int(a.pixels()[i]) - int(b.pixels()[i]));
    return sum / double(a.pixels().size());
}

TEST(Image, DecodedRowsRunBottomToTop) {
    std::string error;
    Image img = Image::decode(bytesOf(kTinyPng, sizeof kTinyPng), error);
    ASSERT_FALSE(img.empty()) << error;
    ASSERT_EQ(img.channels(), 3);
    // Reads three bytes per pixel, which the channel check above makes valid. The file stores red
    // and green first, yet they are expected in row 1, because decoding turns the rows over.
    auto rgb = [&](int x, int y) {
        const uint8_t* p = img.at(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(rgb(0, 0), (std::array<int, 3>{0, 0, 255}));     // bottom-left: blue
    EXPECT_EQ(rgb(1, 0), (std::array<int, 3>{255, 255, 255})); // bottom-right: white
    EXPECT_EQ(rgb(0, 1), (std::array<int, 3>{255, 0, 0}));     // top-left: red
    // And written back the same way up: the PNG round trip is exact.
    Image again = Image::decode(img.encodePng(), error);
    // Encoding has to undo the flip that decoding makes. If only one of them turned the rows, blue
    // and white would trade places with red and green here.
    EXPECT_EQ(again.pixels(), img.pixels());
}

TEST(Image, JpegRoundTripAtQuality75StaysSmallAndClose) {
    Image src = paintedImage(256, 256);
    std::string jpeg = src.encodeJpeg(75);
    ASSERT_FALSE(jpeg.empty());
    // The source holds 256 * 256 * 3 = 196608 bytes, so the JPEG has to stay under 24576.
    EXPECT_LT(jpeg.size(), src.pixels().size() / 8) << "quality 75 should compress well";
    std::string error;
    Image back = Image::decodeJpeg(jpeg, error);
    ASSERT_FALSE(back.empty()) << error;
    ASSERT_EQ(back.width(), 256);
    ASSERT_EQ(back.height(), 256);
    EXPECT_LT(meanAbsError(src, back), 4.0);
    // Orientation survives: green grows from the bottom row to the top.
    EXPECT_LT(back.at(40, 2)[1], 30);
    // Both probes miss the stripes: their cells sum to 1 + 0 = 1 and 2 + 5 = 7. The source green
    // is 1 at the first and 249 at the second. An upside-down image would give about 40 and 4
    // instead and fail both bounds.
    EXPECT_GT(back.at(70, 250)[1], 220);
    // A lower quality gives a smaller file with a larger error.
    std::string rough = src.encodeJpeg(20);
    EXPECT_LT(rough.size(), jpeg.size());
    EXPECT_GT(meanAbsError(src, Image::decodeJpeg(rough, error)), meanAbsError(src, back));
}

TEST(Image, TextureJpegMatchesImageJpegAndDropsAlpha) {
    Texture tex(64, 32, TextureFormat::RGBA32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) tex.setPixel(x, y, {x / 63.0f, y / 31.0f, 0.5f, 0.3f});
    std::string error;
    // The general decoder gets JPEG bytes here, so it has to recognise the format by itself. Three
    // channels coming back from an RGBA32 texture show that alpha was left out.
    Image back = Image::decode(tex.encodeJpeg(75), error);
    ASSERT_EQ(back.channels(), 3) << error;
    // Reduced to three channels first, so that the bytes of both images line up in the comparison.
    EXPECT_LT(meanAbsError(tex.toImage().converted(3), back), 4.0);
    Texture loaded(1, 1);
    ASSERT_TRUE(loaded.loadImage(tex.encodePng(), error)) << error;
    EXPECT_EQ(loaded.width(), 64);
    EXPECT_EQ(loaded.format(), TextureFormat::RGBA32);
    // 0.3 * 255 is 76.5, which no byte can hold, so the value read back may be off by up to one
    // step of 1/255.
    EXPECT_NEAR(loaded.getPixel(10, 20).a, 0.3f, 1.0f / 255);
}

TEST(Image, BrokenInputIsReportedNotCrashed) {
    const std::string cases[] = {
        "",
        "not an image at all",
        std::string("\xFF\xD8\xFF\xE0 truncated jpeg", 20),
        bytesOf(kTinyPng, 40),  // a PNG cut in the middle
    };
    // The message string is new for each case, so text left by an earlier failure cannot satisfy
    // the check that this one was reported.
    for (const std::string& bytes : cases) {
        std::string error;
        EXPECT_TRUE(Image::decode(bytes, error).empty());
        EXPECT_FALSE(error.empty());
        Texture t(4, 4);
        EXPECT_FALSE(t.loadImage(bytes, error));
        EXPECT_EQ(t.width(), 4) << "a failed load leaves the texture as it was";
    }
    std::string error;
    EXPECT_TRUE(Image::load("/nonexistent/dir/x.png", error).empty());
    EXPECT_NE(error.find("/nonexistent/dir/x.png"), std::string::npos) << "the message names the file";
}

TEST(Image, SavePngWritesAReadableFile) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("sl-image-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    Image src = paintedImage(40, 30);
    ASSERT_TRUE(src.savePng(path));
    std::string error;
    Image back = Image::load(path, error);
    EXPECT_EQ(back.pixels(), src.pixels()) << error;
    // The next save is meant to fail, since its parent directory was never created. The log is
    // muted for that one call and switched back on right after, so later tests still report.
    Log::setQuiet(true);
    EXPECT_FALSE(src.savePng((dir / "missing" / "x.png").string()));
    Log::setQuiet(false);
    std::filesystem::remove_all(dir);
}

TEST(Image, HalvingAveragesEachBlockOfTheLevelAbove) {
    struct Case {
        const char* name;
        int w, h, channels;
        std::vector<uint8_t> pixels;  // bottom row first
        int outW, outH;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"2x2 grey, rounded to nearest", 2, 2, 3, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1, {1, 1, 1}},
        {"alpha averaged like colour", 2, 2, 4, {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255},
         1, 1, {128, 0, 128, 128}},
        {"a column halves along its length", 1, 4, 3, {0, 0, 0, 100, 100, 100, 200, 200, 200, 255, 255, 255},
         1, 2, {50, 50, 50, 228, 228, 228}},
        {"a row halves along its length", 4, 1, 3, {0, 0, 0, 100, 100, 100, 200, 200, 200, 255, 255, 255},
         2, 1, {50, 50, 50, 228, 228, 228}},
        {"the odd last column and row are left out", 3, 3, 3,
         {10, 10, 10, 20, 20, 20, 255, 255, 255, 30, 30, 30, 40, 40, 40, 255, 255, 255,
          255, 255, 255, 255, 255, 255, 255, 255, 255},
         1, 1, {25, 25, 25}},
        {"one pixel stays itself", 1, 1, 4, {9, 8, 7, 6}, 1, 1, {9, 8, 7, 6}},
    };
    // Halves are rounded up: in the column case (200 + 255) / 2 = 227.5 gives 228, and in the
    // alpha case 510 / 4 = 127.5 gives 128. For the 3×3 image the size is 3 / 2 = 1, so only the
    // lower-left block counts: (10 + 20 + 30 + 40) / 4 = 25.
    for (const Case& c : cases) {
        Image img(c.w, c.h, c.channels);
        // Checked before the assignment, which would otherwise give the image a buffer that does
        // not fit its width and height.
        ASSERT_EQ(img.pixels().size(), c.pixels.size()) << c.name;
        img.pixels() = c.pixels;
        const Image half = img.halved();
        EXPECT_EQ(half.width(), c.outW) << c.name;
        EXPECT_EQ(half.height(), c.outH) << c.name;
        EXPECT_EQ(half.channels(), c.channels) << c.name;
        EXPECT_EQ(half.pixels(), c.expected) << c.name;
    }
    // A single pixel halves to itself, but an image without pixels must stay empty and not grow to
    // one.
    EXPECT_TRUE(Image().halved().empty());
}

}  // namespace
}  // namespace sl
