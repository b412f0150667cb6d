#pragma once
// One font file opened with FreeType, with a glyph atlas per pixel size in use. Glyphs are
// rasterised on first use (printable ASCII up front when an atlas of a text size is made).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/GlyphSource.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace sl {

class Font {
public:
    /// Opens a TrueType/OpenType file; null and `error` when FreeType cannot read it.
    static std::unique_ptr<Font> open(const std::string& path, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph at a pixel size (rasterised now if new).
    GlyphInfo glyph(uint32_t codepoint, int pixelSize);
    LineMetrics lineMetrics(int pixelSize);
    /// Horizontal kerning between two characters, pixels.
    float kerning(uint32_t left, uint32_t right, int pixelSize);
    /// Uploads the atlases changed since the last call.
    void commit();
    /// Changes whenever an atlas is made or grows (texture coordinates moved).
    uint64_t generation() const { return generation_; }
    const std::string& path() const { return path_; }
    /// The atlas of a pixel size, made on demand.
    GlyphAtlas& atlas(int pixelSize);
    /// Sizes up to this get printable ASCII rasterised when their atlas is made; larger ones
    /// rasterise each glyph on first use.
    static constexpr int kPreloadedSizes = 48;

private:
    Font() = default;
    bool setSize(int pixelSize);

    std::string path_;
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    int currentSize_ = 0;
    std::map<int, std::unique_ptr<GlyphAtlas>> atlases_;
    std::map<int, uint64_t> atlasGenerations_;
    uint64_t generation_ = 1;
};

}  // namespace sl
