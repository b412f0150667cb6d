#pragma once
// The directional light's depth map (render module internal), fitted each frame around the
// near part of the camera's view and snapped to texels so it does not shimmer as the camera
// moves.
#include "engine/core/Math.h"

namespace sl {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Makes sure the map has `size` × `size` texels.
    void ensure(int size);
    /// Light view-projection covering a sphere (centre, radius) seen along `lightForward`.
    void fit(const Vec3& center, float radius, const Vec3& lightForward);
    /// Binds the map as the render target and clears it.
    void begin();
    const Mat4& viewProj() const { return viewProj_; }
    unsigned texture() const { return depthTex_; }
    int size() const { return size_; }

private:
    unsigned fbo_ = 0, depthTex_ = 0;
    int size_ = 0;
    uint64_t generation_ = 0;
    Mat4 viewProj_{1.0f};
};

}  // namespace sl
