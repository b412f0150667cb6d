#pragma once
// The UI's fonts: DejaVu Sans (regular and bold) from a configurable path, by default found
// among the system fonts. Without a font file, texts still lay out with stand-in metrics but
// draw no glyphs (logged once).
#include <memory>
#include <string>

#include "engine/ui/GlyphSource.h"

namespace sl {

class Font;

class FontLibrary : public GlyphSource {
public:
    /// `regularPath` empty: the system's DejaVu Sans. The bold face is looked up beside it
    /// ("-Bold" before the extension) and falls back to the regular one.
    explicit FontLibrary(std::string regularPath = {});
    ~FontLibrary() override;

    /// Whether a font file could be opened.
    bool available() const { return regular_ != nullptr; }
    const std::string& path() const { return path_; }
    /// The first DejaVu Sans file among the usual system font folders, or empty.
    static std::string findSystemFont();

    GlyphInfo glyph(uint32_t codepoint, int pixelSize, bool bold) override;
    LineMetrics lineMetrics(int pixelSize, bool bold) override;
    float kerning(uint32_t left, uint32_t right, int pixelSize, bool bold) override;

    /// Uploads changed atlases (once per frame, after building the texts).
    void commit();
    /// Changes when any atlas moved its glyphs (meshes built before must be rebuilt).
    uint64_t generation() const;

private:
    Font* face(bool bold) const;

    std::string path_;
    std::unique_ptr<Font> regular_;
    std::unique_ptr<Font> bold_;
};

}  // namespace sl
