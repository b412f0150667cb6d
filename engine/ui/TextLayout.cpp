/*
 * Turns styled runs into positioned glyphs in three passes over one flat list of characters:
 * choose the line breaks, measure each line, then place the block and its glyphs. Spans and lines
 * hold indices into that list, so it must not change after the first pass. All arithmetic is in
 * pixels, with y pointing up, and results are divided by pixelsPerUnit as they are stored.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/GlyphSource.h"

namespace sl {

namespace {

struct Char {
    uint32_t cp;
    int px;  // pixel size
    bool bold;
    Color color;
    float advance;  // pixels, kerning with the previous character not included
};

int horizontalIndex(TextAnchor a) { return int(a) % 3; }
int verticalIndex(TextAnchor a) { return int(a) / 3; }

}  // namespace

std::vector<uint32_t> TextLayout::decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = uint8_t(s[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the string also lands here, which keeps the reads below
        // inside it.
        if (extra < 0 || (extra > 0 && i + size_t(extra) >= s.size())) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = uint8_t(s[i + size_t(k)]);
            if ((cc >> 6) != 2) ok = false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3f);
        }
        out.push_back(ok ? cp : 0xfffd);
        // After a broken sequence just the lead byte is skipped, so C3 followed by 'A' gives
        // U+FFFD and then 'A'.
        i += ok ? size_t(extra) + 1 : 1;
    }
    return out;
}

TextLayoutResult TextLayout::build(const std::vector<TextRun>& runs, const TextSettings& st,
                                   GlyphSource& glyphs) {
    TextLayoutResult result;
    const float ppu = st.pixelsPerUnit > 0 ? st.pixelsPerUnit : 1;
    // Never below 1 pixel; size 14 at 1.5 pixels per unit gives 21.
    auto pixelSize = [&](float size) { return std::max(1, int(std::lround(size * ppu))); };

    std::vector<Char> chars;
    for (const TextRun& run : runs) {
        int px = pixelSize(run.size);
        for (uint32_t cp : decodeUtf8(run.text)) {
            float adv = cp == '\n' ? 0 : glyphs.glyph(cp, px, run.bold).advance;
            chars.push_back({cp, px, run.bold, run.color, adv});
        }
    }
    // Kerning depends on where the line starts, so it is worked out on demand and kept out of
    // Char::advance. The first character of a line has none, nor does a pair that differs in size
    // or weight.
    auto kern = [&](size_t i, size_t lineStart) {
        if (i == lineStart || chars[i - 1].px != chars[i].px || chars[i - 1].bold != chars[i].bold) return 0.0f;
        return glyphs.kerning(chars[i - 1].cp, chars[i].cp, chars[i].px, chars[i].bold);
    };

    // 1. Line breaks: newlines, and word wrap inside the rectangle's width.
    const float maxWidth = st.rect.width * ppu;
    const bool wrap = st.horizontalWrap == HorizontalWrap::Wrap;
    std::vector<std::pair<size_t, size_t>> spans;  // [first, end) per line
    size_t lineStart = 0, i = 0;
    size_t lastSpace = SIZE_MAX;
    float x = 0;
    while (i < chars.size()) {
        const Char& c = chars[i];
        if (c.cp == '\n') {
            spans.push_back({lineStart, i});
            lineStart = ++i;
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        float adv = c.advance + kern(i, lineStart);
        // Spaces never cause a break, so they may hang past the edge. Requiring i > lineStart
        // leaves at least one character on each line, without which a too narrow rectangle would
        // loop forever.
        if (wrap && c.cp != ' ' && i > lineStart && x + adv > maxWidth + 0.01f) {
            // With 10-pixel characters and a width of 45, "ab cde" overflows at 'd' (50): the line
            // becomes "ab", the space is dropped and the next line starts at 'c'. A word with no
            // space before it on the line is split at the character that overflows.
            if (lastSpace != SIZE_MAX) {
                spans.push_back({lineStart, lastSpace});
                lineStart = lastSpace + 1;
            } else {
                spans.push_back({lineStart, i});
                lineStart = i;
            }
            // Goes back to the new line's start, because characters already passed must be
            // measured again from x = 0.
            i = lineStart;
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        if (c.cp == ' ') lastSpace = i;
        x += adv;
        ++i;
    }
    // Runs even when nothing is left, so empty text, or text ending in a newline, still gets a
    // last empty line.
    spans.push_back({lineStart, chars.size()});

    // 2. Line metrics: each line is as tall as its largest characters.
    struct Line {
        size_t first, end;
        float width, ascent, height;
    };
    std::vector<Line> lines;
    const int basePx = pixelSize(st.baseSize);
    for (auto [first, end] : spans) {
        Line l{first, end, 0, 0, 0};
        int px = 0;
        bool bold = false;
        float w = 0, trimmed = 0;
        for (size_t k = first; k < end; ++k) {
            if (chars[k].px > px) px = chars[k].px, bold = chars[k].bold;
            w += chars[k].advance + kern(k, first);
            // Width up to the last character that is not a space, so trailing spaces do not shift
            // centred or right-aligned lines.
            if (chars[k].cp != ' ') trimmed = w;
        }
        // px stays 0 just for an empty span. The character before it is then the newline, which
        // carries the size of its own run.
        if (px == 0) {
            // An empty line takes the size of the character before it, else the base size.
            px = first > 0 && first - 1 < chars.size() ? chars[first - 1].px : basePx;
        }
        LineMetrics m = glyphs.lineMetrics(px, bold);
        l.width = trimmed;
        l.ascent = m.ascent;
        l.height = m.lineHeight;
        lines.push_back(l);
    }

    // 3. Vertical placement of the block, truncation, then glyphs.
    const float spacing = st.lineSpacing;
    float blockHeight = 0;
    // Spacing applies between lines, not after the last: three lines of 20 at spacing 1.5 take 30
    // + 30 + 20 = 80.
    for (size_t k = 0; k < lines.size(); ++k)
        blockHeight += k + 1 < lines.size() ? lines[k].height * spacing : lines[k].height;
    const Rect r{st.rect.x * ppu, st.rect.y * ppu, st.rect.width * ppu, st.rect.height * ppu};
    float top = r.yMax();
    // In a rectangle from 0 to 100, a block of 80 starts at 90 when centred and at 80 when aligned
    // to the bottom.
    if (verticalIndex(st.alignment) == 1) top = r.y + r.height / 2 + blockHeight / 2;
    if (verticalIndex(st.alignment) == 2) top = r.y + blockHeight;
    top = std::round(top);

    float maxLineWidth = 0, usedHeight = 0;
    float lineTop = top;
    for (const Line& l : lines) {
        // The half pixel of slack covers what rounding top may have shifted.
        if (st.verticalWrap == VerticalWrap::Truncate && lineTop - l.height < r.y - 0.5f) break;
        float baseline = std::round(lineTop - l.ascent);
        float penX = r.x;
        int h = horizontalIndex(st.alignment);
        if (h == 1) penX = r.x + (r.width - l.width) / 2;
        if (h == 2) penX = r.xMax() - l.width;
        penX = std::round(penX);
        for (size_t k = l.first; k < l.end; ++k) {
            const Char& c = chars[k];
            penX += kern(k, l.first);
            GlyphInfo g = glyphs.glyph(c.cp, c.px, c.bold);
            if (g.texture && g.width > 0 && g.height > 0) {
                // The drawn position is rounded but penX keeps its fraction, so rounding errors do
                // not add up along the line. gy is the bottom edge: baseline 50, bearing 12 and
                // height 15 give 47.
                float gx = std::round(penX + g.bearingX), gy = baseline + g.bearingY - g.height;
                result.glyphs.push_back({c.cp,
                                         {gx / ppu, gy / ppu, g.width / ppu, g.height / ppu},
                                         g.uv, g.texture, c.color});
            }
            penX += c.advance;
        }
        TextLine out;
        out.firstChar = int(l.first);
        out.charCount = int(l.end - l.first);
        out.width = l.width / ppu;
        out.top = lineTop / ppu;
        out.baseline = baseline / ppu;
        out.height = l.height / ppu;
        result.lines.push_back(out);
        maxLineWidth = std::max(maxLineWidth, l.width);
        // Measured to the bottom of the latest line kept, without the spacing after it.
        usedHeight = top - (lineTop - l.height);
        lineTop -= l.height * spacing;
    }
    result.size = {maxLineWidth / ppu, usedHeight / ppu};
    return result;
}

}  // namespace sl
