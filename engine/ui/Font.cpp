#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace sl {

std::unique_ptr<Font> Font::open(const std::string& path, std::string& error) {
    std::unique_ptr<Font> font(new Font());
    font->path_ = path;
    if (FT_Init_FreeType(&font->library_) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    // On failure the half-built font is destroyed on return, and its destructor releases only what
    // was created.
    if (FT_New_Face(font->library_, path.c_str(), 0, &font->face_) != 0) {
        error = "cannot read font " + path;
        return nullptr;
    }
    return font;
}

Font::~Font() {
    // The face belongs to the library, so it goes first.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

bool Font::setSize(int pixelSize) {
    if (currentSize_ == pixelSize) return true;
    if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixelSize)) != 0) return false;
    currentSize_ = pixelSize;
    return true;
}

GlyphAtlas& Font::atlas(int pixelSize) {
    auto it = atlases_.find(pixelSize);
    if (it != atlases_.end()) return *it->second;
    // Text sizes get printable ASCII up front (added below, before any text is laid out), so
    // they rarely grow. Display sizes (countdowns, titles, banners) show a handful of
    // characters: their glyphs are added as they are first used, and their atlas grows from a
    // few cells. Rows hold ten (or four) cells, and the atlas starts a quarter as tall, since
    // glyphs are far narrower than their size: a square atlas of all ASCII at 150 px was 16 MB
    // of pixels, mostly empty, to clear, convert and upload.
    const bool preload = pixelSize <= kPreloadedSizes;
    int cell = pixelSize + 2;
    int side = 128;
    while (side < cell * (preload ? 10 : 4) && side < GlyphAtlas::kMaxSize) side *= 2;
    auto atlas = std::make_unique<GlyphAtlas>(side, std::max(64, side / 4));
    GlyphAtlas& ref = *atlas;
    atlases_[pixelSize] = std::move(atlas);
    ++generation_;
    if (preload)
        for (uint32_t c = 32; c < 127; ++c) glyph(c, pixelSize);
    return ref;
}

GlyphInfo Font::glyph(uint32_t codepoint, int pixelSize) {
    GlyphAtlas& a = atlas(pixelSize);
    const GlyphAtlas::Entry* e = a.find(codepoint);
    if (!e) {
        uint64_t before = a.generation();
        if (setSize(pixelSize) &&
            FT_Load_Char(face_, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
            FT_GlyphSlot g = face_->glyph;
            a.add(codepoint, g->bitmap.buffer, int(g->bitmap.width), int(g->bitmap.rows),
                  g->bitmap.pitch, float(g->advance.x) / 64.0f, float(g->bitmap_left),
                  float(g->bitmap_top));
        } else {
            // An empty entry records the failure, so the character is not tried again on each use.
            a.add(codepoint, nullptr, 0, 0, 0, 0, 0, 0);
        }
        // Growth moves existing glyphs, so holders of old coordinates must be told.
        if (a.generation() != before) ++generation_;
        e = a.find(codepoint);
    }
    GlyphInfo info;
    info.advance = e->advance;
    info.bearingX = e->bearingX;
    info.bearingY = e->bearingY;
    info.width = float(e->width);
    info.height = float(e->height);
    if (e->width > 0) {
        info.texture = a.texture().get();
        info.uv = a.uv(*e);
    }
    return info;
}

LineMetrics Font::lineMetrics(int pixelSize) {
    LineMetrics m;
    if (!setSize(pixelSize)) return {0.93f * float(pixelSize), 0.24f * float(pixelSize), 1.17f * float(pixelSize)};
    const FT_Size_Metrics& s = face_->size->metrics;
    // FreeType gives these in 1/64 pixel, with the descender negative below the baseline; it is
    // flipped to a positive distance.
    m.ascent = float(s.ascender) / 64.0f;
    m.descent = -float(s.descender) / 64.0f;
    m.lineHeight = float(s.height) / 64.0f;
    return m;
}

float Font::kerning(uint32_t left, uint32_t right, int pixelSize) {
    // Kerning is scaled to the active size, hence setSize first.
    if (!FT_HAS_KERNING(face_) || !setSize(pixelSize)) return 0;
    FT_Vector k{0, 0};
    FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right),
                   FT_KERNING_DEFAULT, &k);
    return float(k.x) / 64.0f;
}

void Font::commit() {
    for (auto& [size, atlas] : atlases_) atlas->commit();
}

}  // namespace sl
