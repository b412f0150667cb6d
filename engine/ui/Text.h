#pragma once
// A text widget: DejaVu Sans at a size in canvas units, colour, alignment in its rectangle,
// word wrap, line spacing and rich-text tags (<size>, <color>, <b>; see RichText). Best fit
// is not offered: a text keeps its size (bestFit is read from content for clarity and must
// stay off; on, it is reported and ignored).
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace sl {

enum class FontStyle : int { Normal = 0, Bold = 1 };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    float lineSpacing = 1;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Overflow;
    bool bestFit = false;

    const std::string& getText() const { return text; }
    void setText(std::string t) { text = std::move(t); }

    /// The styled runs of the current text (rich-text tags applied when richText is on).
    std::vector<TextRun> runs() const;
    /// The text as a reader sees it (tags removed).
    std::string visibleText() const;
    /// Lays the text out in its rectangle.
    TextLayoutResult layout(GlyphSource& glyphs, float pixelsPerUnit) const;

    void populate(UiMesh& mesh, const UiPopulateContext& context) const override;
};

}  // namespace sl
