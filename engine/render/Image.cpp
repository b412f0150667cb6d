/*
 * Decodes PNG and JPEG bytes into tightly packed 8-bit RGB or RGBA pixels, halves, converts and
 * flips them, and encodes them again. Rows are kept bottom row first: the JPEG path asks TurboJPEG
 * for that order, the other path flips after decoding, and both encoders turn it back. load reads
 * a file and hands its bytes to decode, which picks the decoder by the leading bytes. Failed
 * decoding returns an empty image and sets the error text; failed encoding returns an empty
 * string.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include <turbojpeg.h>

// Static linkage: other modules (the UI's font atlas) may link their own copy of stb.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/Log.h"

namespace sl {
namespace {

bool looksLikeJpeg(const std::string& b) {
    // Tests for the JPEG start-of-image marker. The casts matter where char is signed: 0xFF would
    // otherwise compare as -1 and never match.
    return b.size() > 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8;
}

// Callback for the PNG writer; context is the output string, and appending works for however many
// chunks arrive.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

// Negative sizes become 0, and a channel count other than 3 becomes 4. Pixels start black, and
// opaque if there is an alpha channel.
Image::Image(int width, int height, int channels)
    : width_(std::max(0, width)), height_(std::max(0, height)), channels_(channels == 3 ? 3 : 4) {
    pixels_.assign(size_t(width_) * height_ * channels_, 0);
    if (channels_ == 4)
        for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

Image Image::halved() const {
    if (empty()) return {};
    const int w = std::max(1, width_ / 2), h = std::max(1, height_ / 2);
    Image out(w, h, channels_);
    // A side of 1 has no neighbour, so its step is 0 and the same pixel is read twice. A 5 x 1
    // image gives 2 x 1: output 1 averages columns 2 and 3, and column 4 is dropped. The + 2
    // rounds to nearest: 10 and 13 give (10 + 13 + 10 + 13 + 2) / 4 = 12.
    const int dx = width_ > 1 ? 1 : 0, dy = height_ > 1 ? 1 : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x * 2 * dx, sy = y * 2 * dy;
            const uint8_t* a = at(sx, sy);
            const uint8_t* b = at(sx + dx, sy);
            const uint8_t* c = at(sx, sy + dy);
            const uint8_t* d = at(sx + dx, sy + dy);
            uint8_t* o = out.at(x, y);
            for (int k = 0; k < channels_; ++k) o[k] = uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    return out;
}

Image Image::converted(int channels) const {
    if (channels == channels_) return *this;
    // The constructor has already set alpha to 255, so widening RGB needs only the three colours
    // copied; narrowing RGBA drops alpha.
    Image out(width_, height_, channels);
    size_t n = size_t(width_) * height_;
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) out.pixels_[i * out.channels_ + c] = pixels_[i * channels_ + c];
    return out;
}

void Image::flipVertically() {
    size_t row = size_t(width_) * channels_;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With 5 rows, 0 and 4 then 1 and 3 change places, and the
    // middle one stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &pixels_[size_t(y) * row];
        uint8_t* b = &pixels_[size_t(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

namespace {
// A file header may claim any size; no texture of the game comes near this.
constexpr int kMaxSide = 8192;
}  // namespace

Image Image::decodeJpeg(const std::string& bytes, std::string& error) {
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        error = "JPEG decoder could not start";
        return {};
    }
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    Image out;
    // Only the header is read here, so the size limit is applied before any pixel memory is
    // allocated.
    if (tjDecompressHeader3(tj, src, (unsigned long)bytes.size(), &w, &h, &subsamp, &colorspace) != 0 ||
        w <= 0 || h <= 0) {
        error = std::string("not a readable JPEG: ") + tjGetErrorStr2(tj);
    } else if (w > kMaxSide || h > kMaxSide) {
        error = "image of " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels is larger than " + std::to_string(kMaxSide) + " a side";
    } else {
        out = Image(w, h, 3);
        if (tjDecompress2(tj, src, (unsigned long)bytes.size(), out.pixels_.data(), w, 0, h, TJPF_RGB,
                          TJFLAG_BOTTOMUP) != 0) {
            error = std::string("JPEG decode failed: ") + tjGetErrorStr2(tj);
            // Drops partly decoded pixels, so that callers can tell failure by an empty image.
            out = {};
        }
    }
    // Comes after the error texts are copied, since they are fetched through this handle.
    tjDestroy(tj);
    return out;
}

Image Image::decode(const std::string& bytes, std::string& error) {
    if (bytes.empty()) {
        error = "no image data";
        return {};
    }
    if (looksLikeJpeg(bytes)) return decodeJpeg(bytes, error);
    int w = 0, h = 0, n = 0;
    // Reads the header only, to refuse an oversized image before it is decoded. If even this
    // fails, the full load below fails too and supplies the reason.
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w,
                              &h, &n) &&
        (w > kMaxSide || h > kMaxSide)) {
        error = "image of " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels is larger than " + std::to_string(kMaxSide) + " a side";
        return {};
    }
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          int(bytes.size()), &w, &h, &n, 0);
    if (!data) {
        error = std::string("not a readable PNG or JPEG: ") + stbi_failure_reason();
        return {};
    }
    // Grey and grey-alpha files widen to RGB(A).
    int channels = (n == 2 || n == 4) ? 4 : 3;
    Image out(w, h, channels);
    for (size_t i = 0, count = size_t(w) * h; i < count; ++i) {
        // n is the file's own channel count, since the load asked for no conversion. Alpha is the
        // last channel when there is one: grey-alpha (90, 128) becomes (90, 90, 90, 128).
        const stbi_uc* s = data + i * n;
        uint8_t* d = &out.pixels_[i * channels];
        bool grey = n < 3;
        d[0] = s[0];
        d[1] = grey ? s[0] : s[1];
        d[2] = grey ? s[0] : s[2];
        if (channels == 4) d[3] = s[n - 1];
    }
    stbi_image_free(data);
    out.flipVertically();
    return out;
}

Image Image::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return {};
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    Image img = decode(ss.str(), error);
    if (img.empty()) error = path + ": " + error;
    return img;
}

std::string Image::encodePng() const {
    if (empty()) return {};
    std::string out;
    // For a 2 x 3 RGB image the stride is 6, so writing starts at byte 12 and goes on to the rows
    // at 6 and 0.
    int stride = width_ * channels_;
    // Write top row first without copying: start at the last row, negative stride.
    const uint8_t* top = pixels_.data() + size_t(height_ - 1) * stride;
    if (!stbi_write_png_to_func(appendBytes, &out, width_, height_, channels_, top, -stride))
        return {};
    return out;
}

std::string Image::encodeJpeg(int quality) const {
    if (empty()) return {};
    tjhandle tj = tjInitCompress();
    if (!tj) return {};
    // A null buffer makes TurboJPEG allocate the output itself, which is why it is released with
    // tjFree, whether or not compression succeeded.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    int q = std::clamp(quality, 1, 100);
    // JPEG stores no alpha; the RGBA format only tells the encoder to step over the fourth byte.
    int format = channels_ == 4 ? TJPF_RGBA : TJPF_RGB;
    std::string out;
    if (tjCompress2(tj, pixels_.data(), width_, 0, height_, format, &buf, &size, TJSAMP_420, q,
                    TJFLAG_BOTTOMUP) == 0)
        out.assign(reinterpret_cast<const char*>(buf), size);
    else
        Log::error(std::string("JPEG encode failed: ") + tjGetErrorStr2(tj));
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

bool Image::savePng(const std::string& path) const {
    // Encoding comes before opening, because opening truncates: a failed encode leaves an existing
    // file as it was.
    std::string bytes = encodePng();
    if (bytes.empty()) {
        Log::error("PNG encode failed for " + path);
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A stream that failed to open ignores the write and stays failed, so this test reports that
    // case too.
    if (!out) {
        Log::error("cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace sl
