/*
 * Turns a string and its style fields into coloured glyph quads. populate calls layout, which
 * calls runs to split the text into styled pieces and then hands them to TextLayout with the
 * rectangle and wrapping settings. Nothing is cached here, so each call works from the current
 * fields.
 */
#include "engine/ui/Text.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace sl {

SL_REGISTER_COMPONENT(Text) {
    t.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("richText", &Text::richText)
        .field("lineSpacing", &Text::lineSpacing)
        .field("horizontalOverflow", &Text::horizontalOverflow)
        .field("verticalOverflow", &Text::verticalOverflow)
        .field("bestFit", &Text::bestFit);
}

std::vector<TextRun> Text::runs() const {
    // Tag colours replace the text's colour but still fade with its alpha.
    Color c = drawColor();
    // Parsed with an opaque base colour, so that the loop below can recognise untagged runs by
    // comparing colours.
    std::vector<TextRun> out =
        RichText::parse(text, float(fontSize), {c.r, c.g, c.b, 1}, fontStyle == FontStyle::Bold, richText);
    Color t = tint();
    for (TextRun& r : out) {
        if (r.color == Color{c.r, c.g, c.b, 1}) {
            r.color.a = c.a;
        } else {
            // A tagged run takes the tint here, and its own alpha is multiplied: a tag alpha of
            // 0.5 under a text alpha of 0.5 draws at 0.25.
            r.color = {r.color.r * t.r, r.color.g * t.g, r.color.b * t.b, r.color.a * c.a};
        }
    }
    return out;
}

std::string Text::visibleText() const {
    return richText ? RichText::stripTags(text) : text;
}

TextLayoutResult Text::layout(GlyphSource& glyphs, float pixelsPerUnit) const {
    TextSettings s;
    RectTransform* rt = rectTransform();
    // Without a RectTransform the text is laid out in an empty rectangle at the origin.
    s.rect = rt ? rt->rect() : Rect{0, 0, 0, 0};
    s.pixelsPerUnit = pixelsPerUnit;
    s.alignment = alignment;
    s.horizontalWrap = horizontalOverflow;
    s.verticalWrap = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.baseSize = float(fontSize);
    return TextLayout::build(runs(), s, glyphs);
}

void Text::populate(UiMesh& mesh, const UiPopulateContext& context) const {
    if (!context.glyphs || text.empty()) return;
    if (bestFit) {
        // Shared by all texts, so the warning appears once per run of the program and names just
        // the first text that asked.
        static bool told = false;
        if (!told) Log::warning("Text '" + gameObject().name() + "': best fit is not supported; the font size is kept");
        told = true;
    }
    TextLayoutResult r = layout(*context.glyphs, context.pixelsPerUnit);
    for (const LaidOutGlyph& g : r.glyphs) mesh.addQuad(g.texture, g.position, g.uv, g.color, true);
}

}  // namespace sl
