#pragma once
// What text layout asks of fonts, in pixels at a pixel size: glyph boxes and advances, line
// metrics and kerning. Fonts implement it; tests use a fixed-width stand-in.
#include <cstdint>

#include "engine/render/Rect.h"

namespace sl {

class Texture;

struct GlyphInfo {
    float advance = 0;       // pen movement, pixels
    float bearingX = 0;      // left of the bitmap from the pen, pixels
    float bearingY = 0;      // top of the bitmap above the baseline, pixels
    float width = 0, height = 0;
    const Texture* texture = nullptr;  // atlas holding the bitmap; null draws nothing
    Rect uv;
};

struct LineMetrics {
    float ascent = 0;      // baseline below the line top, pixels
    float descent = 0;     // below the baseline, pixels (positive)
    float lineHeight = 0;  // distance between baselines at line spacing 1
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual GlyphInfo glyph(uint32_t codepoint, int pixelSize, bool bold) = 0;
    virtual LineMetrics lineMetrics(int pixelSize, bool bold) = 0;
    virtual float kerning(uint32_t left, uint32_t right, int pixelSize, bool bold) = 0;
};

}  // namespace sl
