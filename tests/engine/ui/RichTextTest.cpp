// Rich-text runs: the game's clock and respawn labels, nesting, and tags that are not tags.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

namespace sl {
namespace {

const Color kWhite{1, 1, 1, 1};
const Color kOrange{1, 165.0f / 255, 0, 1};

std::string describe(const std::vector<TextRun>& runs) {
    std::string s;
    for (const TextRun& r : runs)
        s += "[" + r.text + "|" + std::to_string(int(r.size)) + "|" + std::to_string(int(r.color.r * 255)) + "," +
             std::to_string(int(r.color.g * 255)) + "," + std::to_string(int(r.color.b * 255)) + "," +
             std::to_string(int(r.color.a * 255)) + (r.bold ? "|b" : "") + "]";
    return s;
}

TEST(RichTextTest, TagsGiveRunsOfSizeAndColour) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        // The race clock: hundredths in a smaller size.
        {"01:05.<size=30>43</size>", {{"01:05.", 40, kWhite}, {"43", 30, kWhite}}},
        // The respawn count: orange and smaller, tags nested.
        {"<color=orange><size=20>RS: 2</size></color>", {{"RS: 2", 20, kOrange}}},
        {"a<color=#ff000080>b<size=10>c</size>d</color>e",
         {{"a", 40, kWhite}, {"b", 40, {1, 0, 0, 128.0f / 255}}, {"c", 10, {1, 0, 0, 128.0f / 255}},
          {"d", 40, {1, 0, 0, 128.0f / 255}}, {"e", 40, kWhite}}},
        {"<b>BONUS</b>\n-3sec", {{"BONUS", 40, kWhite, true}, {"\n-3sec", 40, kWhite}}},
        {"<size=\"25\">q</size>", {{"q", 25, kWhite}}},
        // Neighbours of one style merge; empty tags leave nothing.
        {"x<size=40>y</size><color=white></color>z", {{"xyz", 40, kWhite}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(RichText::parse(c.text, 40, kWhite, false)), describe(c.runs)) << c.text;
}

TEST(RichTextTest, UnknownBrokenAndUnbalancedTagsAreDrawnAsText) {
    const char* cases[] = {
        "<size=30>43",              // never closed
        "43</size>",                // closed, never opened
        "<foo>x</foo>",             // unknown tag
        "<size=big>x</size>",       // bad value: its closing tag has no partner either
        "<color=nope>x</color>",    // unknown colour name
        "<color=#12345>x</color>",  // five hex digits
        "a < b > c",                // not tags at all
        "<size=0>x</size>",         // sizes are positive
    };
    for (const char* text : cases) {
        auto runs = RichText::parse(text, 14, kWhite, false);
        ASSERT_EQ(runs.size(), 1u) << text;
        EXPECT_EQ(runs[0].text, text);
        EXPECT_EQ(runs[0].size, 14);
    }
    // Crossed tags: the inner closing tag does not match, so it and its partner stay text,
    // while the pair that does nest properly still applies.
    auto runs = RichText::parse("<size=20><color=red>x</size></color>", 14, kWhite, false);
    EXPECT_EQ(describe(runs), describe({{"<size=20>", 14, kWhite}, {"x</size>", 14, {1, 0, 0, 1}}}));
}

TEST(RichTextTest, PlainModeKeepsTagsAndStripShowsWhatAReaderSees) {
    auto runs = RichText::parse("<b>x</b>", 14, kWhite, false, /*rich=*/false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_EQ(RichText::stripTags("FINISHED RUN : <color=orange>3x</color> <oops>"), "FINISHED RUN : 3x <oops>");
}

TEST(RichTextTest, ColoursByNameAndHex) {
    struct Case {
        const char* text;
        bool ok;
        Color color;
    };
    for (Case c : {Case{"orange", true, kOrange}, Case{"#00ff00", true, {0, 1, 0, 1}},
                   Case{"#0000FF80", true, {0, 0, 1, 128.0f / 255}}, Case{"grey", true, {128.0f / 255, 128.0f / 255, 128.0f / 255, 1}},
                   Case{"#zz0000", false, {}}, Case{"Orange", false, {}}, Case{"", false, {}}}) {
        Color out{9, 9, 9, 9};
        EXPECT_EQ(RichText::parseColor(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(out.r, c.color.r, 1e-6f) << c.text;
            EXPECT_NEAR(out.g, c.color.g, 1e-6f) << c.text;
            EXPECT_NEAR(out.b, c.color.b, 1e-6f) << c.text;
            EXPECT_NEAR(out.a, c.color.a, 1e-6f) << c.text;
        }
    }
}

}  // namespace
}  // namespace sl
