/*
 * Keeps a texture's pixels in CPU memory and copies them to GL only when a handle is asked for.
 * Edits touch the CPU bytes alone; apply() raises a version, and glHandle() uploads when that
 * version or the GL context generation differs from the last upload. Render textures turn this
 * round: they have no CPU pixels, and their GL objects are created on first use. readPixels() is
 * the way back from such a target to CPU bytes. Without a live context handles are 0, while pixel
 * edits and encoding still work.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/platform/GlContext.h"
#include "engine/render/RenderTexture.h"

namespace sl {
namespace {

uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format), mipmaps_(mipmaps) {
    // Taking the buffer from an Image gives pixels_ its full width × height × channels size from
    // the start; the indexing below depends on that.
    Image blank(width_, height_, channels());
    pixels_ = std::move(blank.pixels());
}

// Leaves pixels_ empty, which getPixel() and setPixel() test for.
Texture::Texture(RenderTargetTag, int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(TextureFormat::RGBA32),
      mipmaps_(false), renderTarget_(true) {}

// Also frees the colour texture of a RenderTexture, whose own destructor runs first and deletes
// only the framebuffer and the depth buffer.
Texture::~Texture() { releaseGl(); }

// Deletes the name only while the context that made it is still current in generation; otherwise
// the name died with its context and is merely forgotten.
void Texture::releaseGl() const {
    if (glId_ && glGeneration_ == GlContext::generation() && GlContext::alive())
        glDeleteTextures(1, &glId_);
    glId_ = 0;
}

std::shared_ptr<Texture> Texture::fromImage(const Image& image, bool mipmaps) {
    if (image.empty()) return nullptr;
    auto t = std::make_shared<Texture>(image.width(), image.height(),
                                       image.channels() == 3 ? TextureFormat::RGB24
                                                             : TextureFormat::RGBA32,
                                       mipmaps);
    t->pixels_ = image.pixels();
    return t;
}

std::shared_ptr<Texture> Texture::load(const std::string& path, std::string& error) {
    Image img = Image::load(path, error);
    if (img.empty()) {
        // Makes sure a null result always comes with a message.
        if (error.empty()) error = path + ": no image";
        return nullptr;
    }
    return fromImage(img);
}

std::shared_ptr<Texture> Texture::solid(Color c) {
    auto t = std::make_shared<Texture>(1, 1, TextureFormat::RGBA32);
    // No apply() is needed here: nothing has been uploaded yet, so the first glHandle() sends this
    // pixel.
    t->setPixel(0, 0, c);
    return t;
}

// Coordinates outside the texture read the nearest edge pixel, whatever the wrap mode: x = −3
// reads column 0. A render target gives transparent black, since its image exists only on the GPU.
Color Texture::getPixel(int x, int y) const {
    if (pixels_.empty()) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // In an RGB24 texture 4 wide, pixel (1, 2) starts at byte (2 · 4 + 1) · 3 = 27.
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * channels()];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, channels() == 4 ? p[3] / 255.0f : 1.0f};
}

// Unlike getPixel(), drops coordinates outside the texture instead of clamping them. The GPU copy
// stays as it was until apply().
void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
    uint8_t* p = &pixels_[(size_t(y) * width_ + x) * channels()];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    if (channels() == 4) p[3] = toByte(c.a);
}

std::vector<Color> Texture::getPixels() const {
    std::vector<Color> out;
    out.reserve(size_t(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(getPixel(x, y));
    return out;
}

void Texture::setPixels(const std::vector<Color>& pixels) {
    if (pixels.size() != size_t(width_) * height_ || renderTarget_) {
        Log::warning("Texture::setPixels: expected " + std::to_string(width_ * height_) +
                     " pixels, got " + std::to_string(pixels.size()));
        return;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, pixels[size_t(y) * width_ + x]);
}

void Texture::setData(const std::vector<uint8_t>& bytes) {
    // The byte count must match exactly: a 4×2 RGB24 texture takes 24 bytes, with no row padding.
    if (bytes.size() != size_t(width_) * height_ * channels() || renderTarget_) {
        Log::warning("Texture::setData: size does not match the texture");
        return;
    }
    pixels_ = bytes;
}

// Makes no GL call, so it works without a context, and several calls between two draws cost a
// single upload.
void Texture::apply() { ++version_; }

bool Texture::loadImage(const std::string& bytes, std::string& error) {
    if (renderTarget_) {
        error = "a render texture cannot load an image";
        return false;
    }
    Image img = Image::decode(bytes, error);
    if (img.empty()) return false;
    // Reached only after a successful decode, so bad bytes leave the texture untouched. The GL
    // name is given up here, so a handle fetched earlier must not be used afterwards.
    releaseGl();
    width_ = img.width();
    height_ = img.height();
    format_ = img.channels() == 3 ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    pixels_ = std::move(img.pixels());
    apply();
    return true;
}

Image Texture::toImage() const {
    Image img(width_, height_, channels());
    // The sizes differ for a render target, which has no CPU pixels, so the result stays a blank
    // image; the encoders below share this. Use readPixels() into a plain texture to get a
    // rendered picture.
    if (pixels_.size() == img.pixels().size()) img.pixels() = pixels_;
    return img;
}

std::string Texture::encodeJpeg(int quality) const { return toImage().encodeJpeg(quality); }
std::string Texture::encodePng() const { return toImage().encodePng(); }

// Changes the CPU pixels only; call apply() afterwards if the texture is to be drawn.
bool Texture::readPixels(const RenderTexture& source, int x, int y, int w, int h, int dstX,
                         int dstY) {
    if (renderTarget_ || !GlContext::alive() || !source.glFramebuffer()) return false;
    // Clip the rectangle to both the source and this texture.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    // The last term is the room left in this texture: reading 80 pixels from x = 20 of a source
    // 100 wide into a texture 64 wide at dstX = 10 stops at 20 + 54 = 74.
    int x1 = std::min({x + w, source.width(), x0 + (width_ - dstX)});
    int y1 = std::min({y + h, source.height(), y0 + (height_ - dstY)});
    if (x1 <= x0 || y1 <= y0 || dstX < 0 || dstY < 0) return false;
    int cw = x1 - x0, ch = y1 - y0;
    std::vector<uint8_t> rgba(size_t(cw) * ch * 4);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, source.glFramebuffer());
    // Rows must be packed tightly to fit rgba; an alignment of 8 would pad every row of odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    int c = channels();
    for (int row = 0; row < ch; ++row)
        for (int col = 0; col < cw; ++col) {
            const uint8_t* s = &rgba[(size_t(row) * cw + col) * 4];
            uint8_t* d = &pixels_[(size_t(dstY + row) * width_ + dstX + col) * c];
            // The read is always RGBA, so an RGB24 texture just leaves out the fourth byte. Both
            // sides store the bottom row first, so no flip is needed.
            for (int k = 0; k < c; ++k) d[k] = s[k];
        }
    return true;
}

// The levels are averaged here rather than by glGenerateMipmap: a software driver makes them
// by drawing each level with a shader of its own, whose code generation cost a first frame
// tens of milliseconds, more than the averaging of every texture the game has.
void Texture::uploadMipLevels() const {
    // Expects the texture to be bound and level 0 uploaded, as glHandle() does before calling.
    Image level(width_, height_, channels());
    level.pixels() = pixels_;
    const GLenum fmt = channels() == 3 ? GL_RGB : GL_RGBA;
    const GLint internal = channels() == 3 ? GL_RGB8 : GL_RGBA8;
    // GL needs the chain down to 1×1 for mipmapped sampling: an 8×2 texture has 4×1, 2×1 and 1×1
    // below level 0.
    for (int i = 1; level.width() > 1 || level.height() > 1; ++i) {
        level = level.halved();
        glTexImage2D(GL_TEXTURE_2D, i, internal, level.width(), level.height(), 0, fmt,
                     GL_UNSIGNED_BYTE, level.pixels().data());
    }
}

unsigned Texture::glHandle() const {
    if (!GlContext::alive()) return 0;
    if (glGeneration_ != GlContext::generation()) {
        glId_ = 0;  // made under a context that is gone
        uploadedVersion_ = 0;
    }
    // Filter and wrap are set only during an upload, so changing them on an uploaded texture takes
    // effect after the next apply().
    if (glId_ && uploadedVersion_ == version_) return glId_;
    if (!glId_) glGenTextures(1, &glId_);
    glGeneration_ = GlContext::generation();
    glBindTexture(GL_TEXTURE_2D, glId_);
    // RGB rows are not always multiples of four bytes: a width of 3 gives 9, which the default
    // alignment would read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum fmt = channels() == 3 ? GL_RGB : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, channels() == 3 ? GL_RGB8 : GL_RGBA8, width_, height_, 0, fmt,
                 GL_UNSIGNED_BYTE, pixels_.data());
    bool point = filter == FilterMode::Point;
    if (mipmaps_) uploadMipLevels();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    point ? GL_NEAREST : (mipmaps_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    GLint w = wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    uploadedVersion_ = version_;
    return glId_;
}

// ---- RenderTexture --------------------------------------------------------------------------

RenderTexture::RenderTexture(int width, int height)
    : Texture(RenderTargetTag{}, width, height) {
    // Keeps filtering at one border from blending in the opposite one; create() reads the value
    // later, so it can still be changed before first use.
    wrap = WrapMode::Clamp;
}

RenderTexture::~RenderTexture() {
    if (fbo_ && glGeneration_ == GlContext::generation() && GlContext::alive()) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &depth_);
    }
}

// Builds the colour texture, depth-stencil buffer and framebuffer once per context generation.
// Filter and wrap are fixed at that moment, and after a context change the image starts again from
// black.
void RenderTexture::create() const {
    if (glGeneration_ != GlContext::generation()) fbo_ = depth_ = glId_ = 0;
    if (fbo_) return;
    glGeneration_ = GlContext::generation();
    glGenTextures(1, &glId_);
    glBindTexture(GL_TEXTURE_2D, glId_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    GLint w = wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    // Creation can happen in the middle of other drawing, so the caller's framebuffer is put back
    // at the end.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glId_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::error("render texture framebuffer incomplete");
    // Start from a known black image, not whatever the driver hands out.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

// Replaces the uploading version: there are no CPU pixels to send, so version_ plays no part.
unsigned RenderTexture::glHandle() const {
    if (!GlContext::alive()) return 0;
    create();
    return glId_;
}

// 0 is also GL's name for the default framebuffer, so callers must check for it before binding, as
// readPixels() does.
unsigned RenderTexture::glFramebuffer() const {
    if (!GlContext::alive()) return 0;
    create();
    return fbo_;
}

}  // namespace sl
