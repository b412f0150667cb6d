/*
 * Packs glyph bitmaps left to right on shelves in a CPU alpha buffer and copies that buffer into a
 * texture on demand. add() asks place() for a spot and calls grow() until one is found or the
 * height limit is reached. Changed pixels only set dirty_, so the texture shows them after
 * commit(). Growing replaces the texture object and shifts the vertical coordinates uv() gives,
 * which generation_ signals.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace sl {

GlyphAtlas::GlyphAtlas(int width, int height)
    : width_(width), height_(height), alpha_(size_t(width) * size_t(height), 0) {
    texture_ = std::make_shared<Texture>(width_, height_, TextureFormat::RGBA32, false);
    texture_->wrap = WrapMode::Clamp;
    dirty_ = true;
}

GlyphAtlas::~GlyphAtlas() = default;

const GlyphAtlas::Entry* GlyphAtlas::find(uint32_t codepoint) const {
    auto it = entries_.find(codepoint);
    return it == entries_.end() ? nullptr : &it->second;
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    if (shelfX_ + w + 1 > width_) {  // next shelf
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    // A fresh shelf starts at x = 1 and needs a free pixel on the right, so a 63-pixel glyph can't
    // enter a 64-pixel atlas however high it grows.
    if (w + 2 > width_) return false;
    if (shelfY_ + h + 1 > height_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void GlyphAtlas::grow() {
    // Rows are stored bottom first, so new rows go on top and every entry keeps its pixels.
    height_ *= 2;
    alpha_.resize(size_t(width_) * size_t(height_), 0);
    texture_ = std::make_shared<Texture>(width_, height_, TextureFormat::RGBA32, false);
    texture_->wrap = WrapMode::Clamp;
    ++generation_;
    dirty_ = true;
}

bool GlyphAtlas::add(uint32_t codepoint, const uint8_t* rows, int w, int h, int pitch,
                     float advance, float bearingX, float bearingY) {
    Entry e;
    e.advance = advance;
    e.bearingX = bearingX;
    e.bearingY = bearingY;
    if (w > 0 && h > 0 && rows) {
        int x = 0, y = 0;
        while (!place(w, h, x, y)) {
            if (height_ * 2 > kMaxSize || w + 2 > width_) {
                // Stored with zero size, so find() still returns its advance and bearings.
                entries_[codepoint] = e;
                return false;
            }
            grow();
        }
        // Source rows come top first: row 0 lands at y + h - 1, the highest row of the box.
        for (int r = 0; r < h; ++r) {
            const uint8_t* src = rows + ptrdiff_t(r) * pitch;
            uint8_t* dst = &alpha_[size_t(y + h - 1 - r) * size_t(width_) + size_t(x)];
            std::copy(src, src + w, dst);
        }
        e.x = x;
        e.y = y;
        e.width = w;
        e.height = h;
        dirty_ = true;
    }
    entries_[codepoint] = e;
    return true;
}

Rect GlyphAtlas::uv(const Entry& e) const {
    return {float(e.x) / float(width_), float(e.y) / float(height_), float(e.width) / float(width_),
            float(e.height) / float(height_)};
}

void GlyphAtlas::commit() {
    if (!dirty_) return;
    std::vector<uint8_t> rgba(alpha_.size() * 4, 255);
    // Colour stays 255; only the fourth byte carries coverage.
    for (size_t i = 0; i < alpha_.size(); ++i) rgba[i * 4 + 3] = alpha_[i];
    texture_->setData(rgba);
    texture_->apply();
    dirty_ = false;
}

}  // namespace sl
