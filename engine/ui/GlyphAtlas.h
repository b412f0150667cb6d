#pragma once
// Glyph bitmaps of one font at one pixel size, packed on the CPU into one texture (white,
// alpha = coverage) in shelves. A full atlas doubles its height; its generation then changes
// so that texts built against the old layout are rebuilt.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Rect.h"

namespace sl {

class Texture;

class GlyphAtlas {
public:
    struct Entry {
        int x = 0, y = 0, width = 0, height = 0;  // texture pixels, origin bottom-left
        float advance = 0, bearingX = 0, bearingY = 0;
    };

    GlyphAtlas(int width, int height);
    ~GlyphAtlas();

    /// The entry of a glyph already added, or null.
    const Entry* find(uint32_t codepoint) const;
    /// Adds a glyph bitmap (`rows` top row first, `pitch` bytes per row); false when it cannot
    /// fit even after growing to the maximum size (it is then kept without a bitmap).
    bool add(uint32_t codepoint, const uint8_t* rows, int width, int height, int pitch,
             float advance, float bearingX, float bearingY);
    /// Texture coordinates of an entry.
    Rect uv(const Entry& e) const;
    /// The texture (pixels uploaded on the next draw after a change).
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// Sends changed pixels to the texture; call once after adding glyphs.
    void commit();
    uint64_t generation() const { return generation_; }
    int width() const { return width_; }
    int height() const { return height_; }

    static constexpr int kMaxSize = 4096;

private:
    bool place(int w, int h, int& x, int& y);
    void grow();

    int width_, height_;
    std::vector<uint8_t> alpha_;  // one byte per pixel, bottom row first
    std::shared_ptr<Texture> texture_;
    std::unordered_map<uint32_t, Entry> entries_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;  // 1-pixel gutter against bleeding
    bool dirty_ = false;
    uint64_t generation_ = 1;
};

}  // namespace sl
