/*
 * Collects 2D quads and triangles in memory and draws them together in flush. Each draw call
 * transforms its vertices at once, appends them to shared arrays and records a batch with the
 * texture, clip and blend state of that moment. Without GPU resources, draws are only counted.
 * Batches keep plain texture pointers, so a texture must live until the flush that draws it.
 */
#include "engine/render/OverlayContext.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/render/GpuResources.h"
#include "engine/render/Texture.h"

namespace sl {

OverlayContext::OverlayContext(int width, int height, GpuResources* gpu)
    : width_(std::max(1, width)), height_(std::max(1, height)), drawing_(gpu != nullptr),
      clip_{0, 0, float(width_), float(height_)}, gpu_(gpu) {}

// Draws whatever is still queued, so the GPU resources and GL context must still be usable at this
// point.
OverlayContext::~OverlayContext() { flush(); }

// Red ends up in the lowest byte and alpha in the highest: (1, 0.5, 0, 1) becomes 0xFF0080FF.
uint32_t OverlayContext::packColor(Color c) {
    auto b = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void OverlayContext::setClipRect(const Rect& r) {
    clip_ = r;
    clipped_ = true;
}

void OverlayContext::clearClipRect() {
    clip_ = {0, 0, float(width_), float(height_)};
    clipped_ = false;
}

void OverlayContext::addBatch(const Texture* texture, uint32_t indexStart, uint32_t count) {
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        // Consecutive draws with the same state share one draw call.
        if (last.texture == texture && last.clipped == clipped_ && last.additive == additive_ &&
            (!clipped_ || last.clip == clip_) && last.indexStart + last.indexCount == indexStart) {
            last.indexCount += count;
            return;
        }
    }
    batches_.push_back({texture, clip_, clipped_, additive_, indexStart, count});
}

void OverlayContext::drawQuad(const Rect& px, const Texture* texture, Color tint, const Rect& uv) {
    ++submitted_;
    if (!drawing_ || px.width == 0 || px.height == 0 || tint.a <= 0) return;
    uint32_t c = packColor(tint);
    uint32_t base = uint32_t(vertices_.size());
    auto put = [&](float x, float y, float u, float v) {
        // The third component 1 lets the matrix apply its translation. Position and tint are
        // stored per vertex, so quads with different transforms or tints can still share a batch.
        Vec3 p = transform_ * Vec3(x, y, 1);
        vertices_.push_back({Vec2(p), Vec2(u, v), c});
    };
    put(px.x, px.y, uv.x, uv.y);
    put(px.x, px.yMax(), uv.x, uv.yMax());
    put(px.xMax(), px.yMax(), uv.xMax(), uv.yMax());
    put(px.xMax(), px.y, uv.xMax(), uv.y);
    uint32_t start = uint32_t(indices_.size());
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    addBatch(texture, start, 6);
}

void OverlayContext::drawTriangles(const OverlayVertex* vertices, size_t vertexCount,
                                   const uint32_t* indices, size_t indexCount,
                                   const Texture* texture) {
    ++submitted_;
    if (!drawing_ || !vertices || !indices || indexCount == 0) return;
    uint32_t base = uint32_t(vertices_.size());
    for (size_t i = 0; i < vertexCount; ++i) {
        OverlayVertex v = vertices[i];
        v.position = Vec2(transform_ * Vec3(v.position, 1));
        vertices_.push_back(v);
    }
    uint32_t start = uint32_t(indices_.size());
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] < vertexCount) indices_.push_back(base + indices[i]);
    uint32_t added = uint32_t(indices_.size()) - start;
    // Drops an incomplete last triangle, so 7 indices become 6 and the next draw starts on a
    // triangle boundary.
    added -= added % 3;
    indices_.resize(start + added);
    if (added) addBatch(texture, start, added);
}

void OverlayContext::flush() {
    if (!drawing_ || batches_.empty()) {
        vertices_.clear();
        indices_.clear();
        batches_.clear();
        return;
    }
    ShaderProgram& prog = gpu_->overlay();
    prog.use();
    prog.set("u_screen", Vec2(float(width_), float(height_)));
    prog.set("u_tex", 0);
    // These depth, culling and blending settings remain in force after flush returns, so later 3D
    // drawing has to set its own.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindVertexArray(gpu_->overlayVao());
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->overlayVbo());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(OverlayVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    // The index buffer binding is stored in the vertex array object, so this must follow
    // glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu_->overlayIbo());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint32_t)),
                 indices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
        if (b.clipped) {
            Rect c = b.clip.intersect({0, 0, float(width_), float(height_)});
            if (c.width <= 0 || c.height <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            // y is passed on unflipped and thus counts from the bottom edge, as glScissor does.
            glScissor(GLint(std::floor(c.x)), GLint(std::floor(c.y)), GLsizei(std::ceil(c.width)),
                      GLsizei(std::ceil(c.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (b.additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        unsigned tex = b.texture ? b.texture->glHandle() : 0;
        // A missing texture or a zero handle falls back to whiteTexture, so one shader serves
        // plain and textured draws.
        glBindTexture(GL_TEXTURE_2D, tex ? tex : gpu_->whiteTexture());
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       (void*)(uintptr_t(b.indexStart) * sizeof(uint32_t)));
        ++drawCalls_;
        ++gpu_->drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    // Emptying the queue keeps a later flush, including the destructor's, from drawing the same
    // batches again.
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

}  // namespace sl
