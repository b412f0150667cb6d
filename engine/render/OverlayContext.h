#pragma once
// Immediate 2D drawing on top of the 3D image, in pixels with the origin at the bottom-left:
// textured, coloured quads and triangle lists with a clipping rectangle and an optional 2D
// transform. The UI canvas, the debug GUI, lens flares and screen overlay images draw through
// it. Textures must stay alive until the overlay callback returns.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace sl {

class GpuResources;
class Texture;

struct OverlayVertex {
    Vec2 position;   // pixels, origin bottom-left (before the context transform)
    Vec2 uv;
    uint32_t color;  // RGBA8, red in the lowest byte (OverlayContext::packColor)
};

class OverlayContext {
public:
    /// Made by the renderer each frame; without `gpu` (null backend) nothing is drawn.
    OverlayContext(int width, int height, GpuResources* gpu);
    ~OverlayContext();
    OverlayContext(const OverlayContext&) = delete;
    OverlayContext& operator=(const OverlayContext&) = delete;

    /// Size of the screen in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    /// False with the null backend: calls are accepted and counted but nothing is drawn.
    bool drawing() const { return drawing_; }

    /// Pixels outside `r` (screen pixels, origin bottom-left) are left untouched.
    void setClipRect(const Rect& r);
    void clearClipRect();
    const Rect& clipRect() const { return clip_; }
    /// 2D affine transform (pixels → pixels) applied to every following vertex, e.g. a
    /// rotation about a pivot for a rotated debug GUI; identity by default.
    void setTransform(const glm::mat3& m) { transform_ = m; }
    const glm::mat3& transform() const { return transform_; }
    /// Following draws add their colour onto the image (glows, flares) instead of blending.
    void setAdditive(bool additive) { additive_ = additive; }

    /// A quad covering `pixels`, textured with `uv` of `texture` (null: plain colour) × `tint`.
    void drawQuad(const Rect& pixels, const Texture* texture, Color tint,
                  const Rect& uv = {0, 0, 1, 1});
    /// An indexed triangle list (e.g. ImGui draw data after flipping y to bottom-left).
    void drawTriangles(const OverlayVertex* vertices, size_t vertexCount, const uint32_t* indices,
                       size_t indexCount, const Texture* texture);
    /// Draws what was queued (the renderer calls this after each overlay callback).
    void flush();

    static uint32_t packColor(Color c);
    /// Quads and triangle lists submitted since the context was made.
    int submittedCount() const { return submitted_; }
    int drawCalls() const { return drawCalls_; }

private:
    struct Batch {
        const Texture* texture;
        Rect clip;
        bool clipped;
        bool additive;
        uint32_t indexStart, indexCount;
    };
    void addBatch(const Texture* texture, uint32_t indexStart, uint32_t count);

    int width_, height_;
    bool drawing_;
    Rect clip_;
    bool clipped_ = false;
    bool additive_ = false;
    glm::mat3 transform_{1.0f};
    std::vector<OverlayVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    int submitted_ = 0;
    int drawCalls_ = 0;
    GpuResources* gpu_;
};

}  // namespace sl
