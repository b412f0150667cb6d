// Line breaking, alignment and line heights of text layout, against a fixed-width stand-in
// font; then the real DejaVu Sans through FreeType.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/GlyphSource.h"
#include "engine/ui/TextLayout.h"

namespace sl {
namespace {

// Every character is half the size wide; lines are exactly the size tall.
class FixedGlyphs : public GlyphSource {
public:
    // At size 10 a character advances 5 units. A space returns early with its advance alone and no
    // texture set here, so it moves the pen without supplying anything to draw.
    GlyphInfo glyph(uint32_t cp, int px, bool) override {
        GlyphInfo g;
        g.advance = 0.5f * float(px);
        if (cp == ' ') return g;
        g.width = 0.4f * float(px);
        g.height = 0.7f * float(px);
        g.bearingY = 0.7f * float(px);
        g.texture = &texture;
        return g;
    }
    // Ascent and descent add up to the line height: at size 10 they are 8 and 2, which is why the
    // alignment test expects the baseline 8 below the line's top.
    LineMetrics lineMetrics(int px, bool) override { return {0.8f * float(px), 0.2f * float(px), float(px)}; }
    float kerning(uint32_t, uint32_t, int, bool) override { return 0; }
    Texture texture{1, 1};
};

struct TextLayoutTest : ::testing::Test {
    // A rectangle of zero width counts as not set and becomes 50 by 100, so a test that passes its
    // own rectangle must give it a width. Base text size is 10 throughout.
    TextLayoutResult lay(const std::string& text, TextSettings s = {}) {
        if (s.rect.width == 0) s.rect = {0, 0, 50, 100};
        return TextLayout::build(RichText::parse(text, 10, {1, 1, 1, 1}, false), s, glyphs);
    }
    // Rebuilds each line from its firstChar and charCount, which index code points of the text
    // with its tags stripped, not bytes of the source string. The cast to char limits this helper
    // to ASCII text.
    static std::vector<std::string> lineTexts(const std::string& text, const TextLayoutResult& r) {
        std::vector<std::string> out;
        auto cps = TextLayout::decodeUtf8(RichText::stripTags(text));
        for (const TextLine& l : r.lines) {
            std::string s;
            for (int i = l.firstChar; i < l.firstChar + l.charCount; ++i) s += char(cps[size_t(i)]);
            out.push_back(s);
        }
        return out;
    }
    FixedGlyphs glyphs;
};

// "aaaa bbbb" takes 45 units and the next word does not fit in the remaining 5, so the line breaks
// at the space, which belongs to neither line. A word of fourteen characters has no space to break
// at and is cut after ten. Two newlines in a row must leave an empty line between them.
TEST_F(TextLayoutTest, BreaksAtNewlinesAndWrapsAtSpacesOrInsideLongWords) {
    struct Case {
        std::string text;
        HorizontalWrap wrap;
        std::vector<std::string> lines;
    };
    // 50 units wide at size 10: ten characters per line.
    const Case cases[] = {
        {"aaaa bbbb cccc", HorizontalWrap::Wrap, {"aaaa bbbb", "cccc"}},
        {"abcdefghijklmn", HorizontalWrap::Wrap, {"abcdefghij", "klmn"}},
        {"ab\n\ncd", HorizontalWrap::Wrap, {"ab", "", "cd"}},
        {"aaaa bbbb cccc", HorizontalWrap::Overflow, {"aaaa bbbb cccc"}},
        {"WITHOUT\nFAILLING", HorizontalWrap::Wrap, {"WITHOUT", "FAILLING"}},
    };
    for (const Case& c : cases) {
        TextSettings s;
        s.horizontalWrap = c.wrap;
        auto r = lay(c.text, s);
        EXPECT_EQ(lineTexts(c.text, r), c.lines) << c.text;
    }
    // Trailing spaces do not count in the line's width (alignment).
    EXPECT_FLOAT_EQ(lay("ab  ").lines[0].width, 10);
}

TEST_F(TextLayoutTest, AlignsTheBlockInItsRectangle) {
    struct Case {
        TextAnchor anchor;
        float x, top;  // first glyph's left, first line's top
    };
    // "ab" is 10 units wide and 10 tall in a 100 × 50 rectangle.
    for (Case c : {Case{TextAnchor::UpperLeft, 0, 50}, Case{TextAnchor::UpperCenter, 45, 50},
                   Case{TextAnchor::UpperRight, 90, 50}, Case{TextAnchor::MiddleLeft, 0, 30},
                   Case{TextAnchor::MiddleCenter, 45, 30}, Case{TextAnchor::LowerRight, 90, 10}}) {
        TextSettings s;
        s.rect = {0, 0, 100, 50};
        s.alignment = c.anchor;
        // Y grows upwards, so the upper anchors put the line's top at 50, the rectangle's full
        // height. Middle gives (50 + 10) / 2 = 30 and lower gives 10, the height of the line
        // itself. Across, the free space is 100 - 10 = 90: none of it goes before the text on the
        // left, 45 in the centre, 90 on the right.
        auto r = lay("ab", s);
        ASSERT_EQ(r.glyphs.size(), 2u);
        EXPECT_FLOAT_EQ(r.glyphs[0].position.x, c.x) << int(c.anchor);
        EXPECT_FLOAT_EQ(r.lines[0].top, c.top) << int(c.anchor);
        EXPECT_FLOAT_EQ(r.lines[0].baseline, c.top - 8) << int(c.anchor);
    }
}

TEST_F(TextLayoutTest, LinesAreAsTallAsTheirLargestTextAndSpacingScalesTheStep) {
    TextSettings s;
    s.rect = {0, 0, 200, 100};
    auto r = TextLayout::build(RichText::parse("a<size=20>b</size>\nc", 10, {}, false), s, glyphs);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_FLOAT_EQ(r.lines[0].height, 20);
    EXPECT_FLOAT_EQ(r.lines[1].top, 100 - 20);
    EXPECT_FLOAT_EQ(r.size.y, 30);
    // Spacing multiplies the distance between line tops: 10 * 1.5 = 15, giving tops at 85 and 70.
    s.lineSpacing = 1.5f;
    r = lay("a\nb\nc", s);
    EXPECT_FLOAT_EQ(r.lines[1].top, 100 - 15);
    EXPECT_FLOAT_EQ(r.lines[2].top, 100 - 30);
}

TEST_F(TextLayoutTest, TruncateDropsLinesThatDoNotFit) {
    TextSettings s;
    // Three lines need 30 units and the rectangle has 25, so truncation keeps the two that fit
    // whole, while overflow keeps all three.
    s.rect = {0, 0, 50, 25};
    s.verticalWrap = VerticalWrap::Truncate;
    EXPECT_EQ(lay("a\nb\nc", s).lines.size(), 2u);
    s.verticalWrap = VerticalWrap::Overflow;
    EXPECT_EQ(lay("a\nb\nc", s).lines.size(), 3u);
}

TEST_F(TextLayoutTest, GlyphsSitOnWholePixelsAtTheCanvasScale) {
    TextSettings s;
    // The left edge falls at 0.3 * 2.4 = 0.72 pixels, so the glyphs land on whole pixels only if
    // layout rounds their positions in pixels and then converts back to units.
    s.rect = {0.3f, 0, 100, 50};
    s.pixelsPerUnit = 2.4f;
    auto r = lay("abc", s);
    for (const LaidOutGlyph& g : r.glyphs) {
        float px = g.position.x * 2.4f;
        EXPECT_NEAR(px, std::round(px), 1e-3f);
    }
    // Two-byte and three-byte sequences decode to one code point each. The byte 0xff can never
    // occur in UTF-8 and becomes the replacement character U+FFFD instead of being dropped.
    EXPECT_EQ(TextLayout::decodeUtf8("é€\xff"), (std::vector<uint32_t>{0xe9, 0x20ac, 0xfffd}));
}

TEST(UiFontTest, DejaVuGlyphsAreRasterisedIntoAtlasesPerPixelSize) {
    FontLibrary fonts;
    if (!fonts.available()) GTEST_SKIP() << "DejaVu Sans is not installed";
    TextSettings s;
    s.rect = {0, 0, 400, 100};
    auto r = TextLayout::build(RichText::parse("01:05.<size=30>43</size>", 40, {1, 1, 1, 1}, false), s, fonts);
    // Six characters at size 40 and two at size 30, tags excluded, so index 6 is the first small
    // digit.
    ASSERT_EQ(r.glyphs.size(), 8u);
    const LaidOutGlyph& big = r.glyphs[0];    // '0' at 40
    const LaidOutGlyph& small = r.glyphs[6];  // '4' at 30
    EXPECT_NE(big.texture, small.texture) << "one atlas per pixel size";
    // Bitmaps have whole-pixel heights, so the ratio only comes near 0.75 and needs the tolerance.
    EXPECT_NEAR(small.position.height / big.position.height, 30.0f / 40.0f, 0.08f);
    // Both share the baseline.
    EXPECT_NEAR(big.position.y, small.position.y, 1.01f);
    // The atlas holds the glyph's coverage once committed.
    fonts.commit();
    // This pointer was stored during layout, before the commit, so the commit has to fill that
    // same Texture object.
    const Texture* tex = big.texture;
    int opaque = 0;
    for (int y = 0; y < tex->height(); ++y)
        for (int x = 0; x < tex->width(); ++x) opaque += tex->getPixel(x, y).a > 0.5f;
    EXPECT_GT(opaque, 100);
    // A bold face is wider than the regular one.
    float regular = fonts.glyph('W', 40, false).advance, bold = fonts.glyph('W', 40, true).advance;
    EXPECT_GT(bold, regular);
}

// Atlases start short and grow as glyphs arrive (all of printable ASCII at once at text
// sizes, one glyph at a time at display sizes): at every size each printable character has its
// own place, inside the atlas, not overlapping another, with its ink in the texture.
TEST(UiFontTest, EveryPrintableGlyphKeepsItsOwnPlaceAsTheAtlasGrows) {
    const std::string path = FontLibrary::findSystemFont();
    if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    std::string error;
    auto opened = Font::open(path, error);
    ASSERT_TRUE(opened) << error;
    Font& font = *opened;
    for (int px : {12, 40, 72, 120}) {
        // Codes 33 to 126 are printable ASCII without the space, which has no ink to check.
        // Requesting them puts them in the atlas, so this loop must run before the commit and the
        // lookups below.
        for (uint32_t c = 33; c < 127; ++c) EXPECT_GT(font.glyph(c, px).width, 0) << px << " px '" << char(c) << "'";
        GlyphAtlas& atlas = font.atlas(px);
        font.commit();
        const Texture& tex = *atlas.texture();
        // Entry coordinates are used directly as texture pixels further down, which is valid only
        // while the texture has the atlas's current size.
        ASSERT_EQ(tex.width(), atlas.width()) << px;
        ASSERT_EQ(tex.height(), atlas.height()) << px;
        std::vector<const GlyphAtlas::Entry*> placed;
        for (uint32_t c = 33; c < 127; ++c) {
            const GlyphAtlas::Entry* e = atlas.find(c);
            ASSERT_TRUE(e) << px << " px '" << char(c) << "'";
            ASSERT_GT(e->width, 0) << px << " px '" << char(c) << "' has no bitmap";
            EXPECT_GE(e->x, 0);
            EXPECT_GE(e->y, 0);
            EXPECT_LE(e->x + e->width, atlas.width()) << px << " px '" << char(c) << "'";
            EXPECT_LE(e->y + e->height, atlas.height()) << px << " px '" << char(c) << "'";
            for (const GlyphAtlas::Entry* o : placed) {
                // Rectangles are half-open, so neighbours may touch: one at x 0 with width 10 and
                // one at x 10 are apart. Separation along either axis is enough.
                const bool apart = e->x + e->width <= o->x || o->x + o->width <= e->x ||
                                   e->y + e->height <= o->y || o->y + o->height <= e->y;
                EXPECT_TRUE(apart) << px << " px '" << char(c) << "' overlaps another glyph";
            }
            placed.push_back(e);
            // One pixel above half coverage is enough, and the loops stop there. This catches an
            // atlas that grows and keeps its entries but loses the pixels drawn earlier.
            bool ink = false;
            for (int y = e->y; y < e->y + e->height && !ink; ++y)
                for (int x = e->x; x < e->x + e->width && !ink; ++x) ink = tex.getPixel(x, y).a > 0.5f;
            EXPECT_TRUE(ink) << px << " px '" << char(c) << "' lost its pixels";
        }
    }
}

}  // namespace
}  // namespace sl
