#pragma once
// Lays styled runs out in a rectangle: explicit and word-wrapped line breaks, horizontal and
// vertical alignment, line spacing, optional truncation of lines that do not fit. Works in
// screen pixels (so glyphs sit on whole pixels) and returns local units.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/ui/RichText.h"

namespace sl {

class GlyphSource;
class Texture;

enum class TextAnchor : int {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class HorizontalWrap : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrap : int { Truncate = 0, Overflow = 1 };

struct TextSettings {
    Rect rect;                 // local units
    float pixelsPerUnit = 1;   // glyphs are rasterised at size × this
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrap horizontalWrap = HorizontalWrap::Wrap;
    VerticalWrap verticalWrap = VerticalWrap::Overflow;
    float lineSpacing = 1;
    float baseSize = 14;       // height of an empty line
};

struct LaidOutGlyph {
    uint32_t codepoint = 0;
    Rect position;  // local units
    Rect uv;
    const Texture* texture = nullptr;
    Color color;
};

struct TextLine {
    int firstChar = 0, charCount = 0;  // into the run characters, breaks excluded
    float width = 0;                   // local units, trailing spaces excluded
    float top = 0, baseline = 0, height = 0;
};

struct TextLayoutResult {
    std::vector<LaidOutGlyph> glyphs;  // visible glyphs only
    std::vector<TextLine> lines;       // lines kept after truncation
    Vec2 size{0, 0};                   // width of the widest line, height of the block
};

class TextLayout {
public:
    static TextLayoutResult build(const std::vector<TextRun>& runs, const TextSettings& settings,
                                  GlyphSource& glyphs);
    /// Decodes UTF-8 (bad bytes become U+FFFD).
    static std::vector<uint32_t> decodeUtf8(const std::string& text);
};

}  // namespace sl
