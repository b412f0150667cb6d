#pragma once
// CPU pixels with the file codecs: PNG through stb, JPEG through libjpeg-turbo. Rows run bottom
// to top, like GL textures and overlay pixels; the codecs flip at the file boundary.
#include <cstdint>
#include <string>
#include <vector>

namespace sl {

class Image {
public:
    Image() = default;
    /// A black (alpha 255 when there is one) image of 3 (RGB) or 4 (RGBA) channels.
    Image(int width, int height, int channels);

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    bool empty() const { return pixels_.empty(); }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Address of pixel (x, y), y = 0 the bottom row.
    uint8_t* at(int x, int y) { return &pixels_[(size_t(y) * width_ + x) * channels_]; }
    const uint8_t* at(int x, int y) const { return &pixels_[(size_t(y) * width_ + x) * channels_]; }
    /// The same pixels with 3 or 4 channels (alpha 255 when added).
    Image converted(int channels) const;
    /// The next mip level, max(1, w/2) × max(1, h/2): each pixel the rounded mean of the 2×2
    /// block it covers (a side of one pixel averages along the other side only; the odd last
    /// column or row of a larger side is left out, as a box filter halving the size does).
    Image halved() const;

    /// PNG or JPEG bytes (detected by content); empty image and `error` when undecodable.
    static Image decode(const std::string& bytes, std::string& error);
    /// JPEG bytes through libjpeg-turbo (always 3 channels).
    static Image decodeJpeg(const std::string& bytes, std::string& error);
    /// Reads and decodes a PNG or JPEG file.
    static Image load(const std::string& path, std::string& error);

    /// PNG bytes (empty on failure).
    std::string encodePng() const;
    /// JPEG bytes at quality 1..100 (alpha dropped; empty on failure).
    std::string encodeJpeg(int quality) const;
    /// Writes a PNG file; false (logged) on failure.
    bool savePng(const std::string& path) const;
    /// Flips rows in place (top-down <-> bottom-up).
    void flipVertically();

private:
    int width_ = 0, height_ = 0, channels_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace sl
