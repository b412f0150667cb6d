/*
 * Picks between a regular and an optional bold font for every text request. Without a bold face
 * the regular one serves both, and without any font fixed proportions of the pixel size keep
 * layout working. Callers watch generation to learn that texture coordinates moved, and call
 * commit before drawing.
 */
#include "engine/ui/FontLibrary.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace sl {

namespace {
bool exists(const std::string& path) { return std::ifstream(path).good(); }

// Inserts the suffix before the extension: "a/Sans.ttf" becomes "a/Sans-Bold.ttf". A dot inside a
// directory name does not count, so "a.b/Sans" becomes "a.b/Sans-Bold".
std::string boldPathOf(const std::string& regular) {
    size_t dot = regular.find_last_of('.');
    size_t slash = regular.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return regular + "-Bold";
    return regular.substr(0, dot) + "-Bold" + regular.substr(dot);
}
}  // namespace

std::string FontLibrary::findSystemFont() {
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/TTF/DejaVuSans.ttf",
                          "/usr/share/fonts/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
                          "/system/fonts/DejaVuSans.ttf"})
        if (exists(p)) return p;
    return {};
}

FontLibrary::FontLibrary(std::string regularPath) : path_(std::move(regularPath)) {
    if (path_.empty()) path_ = findSystemFont();
    std::string error;
    if (!path_.empty()) regular_ = Font::open(path_, error);
    if (!regular_) {
        Log::error("UI: no font (" + (path_.empty() ? std::string("DejaVu Sans not found") : error) +
                   "); texts are laid out but not drawn");
        return;
    }
    std::string bold = boldPathOf(path_);
    // A missing or unreadable bold file is not reported; bold_ stays null and face returns the
    // regular font.
    if (exists(bold)) bold_ = Font::open(bold, error);
}

FontLibrary::~FontLibrary() = default;

Font* FontLibrary::face(bool bold) const { return bold && bold_ ? bold_.get() : regular_.get(); }

GlyphInfo FontLibrary::glyph(uint32_t codepoint, int pixelSize, bool bold) {
    if (Font* f = face(bold)) return f->glyph(codepoint, pixelSize);
    GlyphInfo g;  // stand-in metrics of a sans-serif face
    // At size 20 a space advances 6.4 pixels and other characters 12.
    g.advance = codepoint == ' ' ? 0.32f * float(pixelSize) : 0.6f * float(pixelSize);
    return g;
}

LineMetrics FontLibrary::lineMetrics(int pixelSize, bool bold) {
    if (Font* f = face(bold)) return f->lineMetrics(pixelSize);
    float s = float(pixelSize);
    // Ascent and descent add up to the line height: 18.6 + 4.8 = 23.4 at size 20.
    return {0.93f * s, 0.24f * s, 1.17f * s};
}

float FontLibrary::kerning(uint32_t left, uint32_t right, int pixelSize, bool bold) {
    Font* f = face(bold);
    return f ? f->kerning(left, right, pixelSize) : 0;
}

void FontLibrary::commit() {
    if (regular_) regular_->commit();
    if (bold_) bold_->commit();
}

uint64_t FontLibrary::generation() const {
    // Both counters only rise, so the sum changes whenever either font's does.
    return (regular_ ? regular_->generation() : 0) + (bold_ ? bold_->generation() : 0);
}

}  // namespace sl
