#pragma once
// A texture that cameras render into (colour + depth). Used wherever a Texture is, e.g. as a
// material's main texture; its pixels reach the CPU through Texture::readPixels.
#include "engine/render/Texture.h"

namespace sl {

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture() override;

    /// Whether a camera has drawn into it since creation.
    bool rendered() const { return rendered_; }

    // Render module internals: the framebuffer, made on first use.
    unsigned glHandle() const override;
    unsigned glFramebuffer() const;
    void markRendered() { rendered_ = true; }

private:
    void create() const;
    mutable unsigned fbo_ = 0;
    mutable unsigned depth_ = 0;
    bool rendered_ = false;
};

}  // namespace sl
