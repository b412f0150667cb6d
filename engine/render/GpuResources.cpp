/*
 * Builds the fixed programs, the white texture and the overlay's vertex layout once in init, and
 * compiles surface and skinned-shadow programs on first request. Those two getters keep the
 * program object even when its build fails, so later calls find it without an id and return null
 * instead of compiling again. The returned pointers stay owned here. All of this needs a current
 * GL context.
 */
#include "engine/render/GpuResources.h"

#include <cstddef>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/platform/GlContext.h"
#include "engine/render/OverlayContext.h"
#include "engine/render/RenderGroup.h"
#include "engine/render/ShaderSources.h"

namespace sl {
namespace {

// Used for both surface and shadow builds, so the two skinned shaders get the same BONES count as
// the render group's palette.
std::string skinDefines() {
    return "#define SKINNED\n#define BONES " + std::to_string(RenderGroup::kPaletteSize) + "\n";
}

}  // namespace

GpuResources::~GpuResources() {
    // GL must not be called without a live context. Names still 0, as after an early failure in
    // init, are ignored by the glDelete calls.
    if (!GlContext::alive()) return;
    glDeleteTextures(1, &white_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &overlayVao_);
    glDeleteBuffers(1, &overlayVbo_);
    glDeleteBuffers(1, &overlayIbo_);
}

bool GpuResources::init(std::string& error) {
    if (!shadow_.build(shaders::kShadowVertex, shaders::kShadowFragment, "", error, cache_) ||
        !sky_.build(shaders::kSkyVertex, shaders::kSkyFragment, "", error, cache_) ||
        !overlay_.build(shaders::kOverlayVertex, shaders::kOverlayFragment, "", error, cache_) ||
        !probe_.build(shaders::kProbeVertex, shaders::kProbeFragment, "", error, cache_))
        return false;
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glGenBuffers(1, &overlayIbo_);
    // Bound before the index buffer because the element array binding is stored in the vertex
    // array; each attribute pointer below likewise captures the vertex buffer bound at that
    // moment.
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
    GLsizei stride = sizeof(OverlayVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(OverlayVertex, position));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(OverlayVertex, uv));
    glEnableVertexAttribArray(3);
    // Normalized, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(OverlayVertex, color));
    glBindVertexArray(0);
    // Compile the common variants now so the first frame does not stall on them.
    for (ShaderKind k : {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Transparent})
        if (!surface({k, false, false, false})) {
            // surface() has already logged the compiler's message for the variant; the caller gets
            // only this summary.
            error = "surface shader failed to compile";
            return false;
        }
    return true;
}

ShaderProgram* GpuResources::skinnedShadow() {
    if (skinnedShadow_) return skinnedShadow_->id() ? skinnedShadow_.get() : nullptr;
    skinnedShadow_ = std::make_unique<ShaderProgram>();
    std::string error;
    if (!skinnedShadow_->build(shaders::kShadowVertex, shaders::kShadowFragment, skinDefines(), error, cache_)) {
        Log::error("skinned shadow shader: " + error);
        return nullptr;
    }
    return skinnedShadow_.get();
}

ShaderProgram* GpuResources::surface(const SurfaceVariant& v) {
    auto& slot = surfaces_[v.key()];
    if (slot) return slot->id() ? slot.get() : nullptr;
    slot = std::make_unique<ShaderProgram>();
    std::string defines;
    bool lit = v.kind == ShaderKind::Lit || v.kind == ShaderKind::VertexLit ||
               v.kind == ShaderKind::Transparent;
    if (lit && (v.vertexLit || v.kind == ShaderKind::VertexLit))
        defines += "#define VERTEX_LIT\n";
    else if (lit)
        defines += "#define LIT\n";
    else
        defines += "#define UNLIT\n";
    // Shadows go only with per-pixel lighting, and soft shadows need shadows on. Transparent with
    // both flags gives LIT, SHADOWS, SOFT_SHADOWS and ALPHA_CLIP; Additive with the same flags
    // gives UNLIT, ALPHA_CLIP and ADDITIVE.
    if (lit && v.shadows && !v.vertexLit && v.kind != ShaderKind::VertexLit) {
        defines += "#define SHADOWS\n";
        if (v.softShadows) defines += "#define SOFT_SHADOWS\n";
    }
    if (v.kind == ShaderKind::Sprite || v.kind == ShaderKind::Transparent ||
        v.kind == ShaderKind::Additive)
        defines += "#define ALPHA_CLIP\n";
    if (v.kind == ShaderKind::Additive) defines += "#define ADDITIVE\n";
    if (v.skinned) defines += skinDefines();
    std::string error;
    if (!slot->build(shaders::kSurfaceVertex, shaders::kSurfaceFragment, defines, error, cache_)) {
        Log::error(std::string("shader variant ") + Material::shaderName(v.kind) + ": " + error);
        return nullptr;
    }
    return slot.get();
}

}  // namespace sl
