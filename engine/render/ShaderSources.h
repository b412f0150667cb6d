#pragma once
// GLSL of the render module (internal), written without a #version line (see ShaderProgram).
namespace sl::shaders {

// Meshes: lit, vertex-lit, unlit, transparent, additive and sprite surfaces, chosen by defines
// (LIT, VERTEX_LIT, UNLIT, SHADOWS, SOFT_SHADOWS, ALPHA_CLIP).
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// Depth-only pass from the light.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Full-screen gradient sky with a sun glow, drawn at the far plane.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// A small screen-aligned square at a depth, drawn with colour writes off inside an occlusion
// query: whether any of it passes the depth test tells if a flare's source is in sight.
extern const char* const kProbeVertex;
extern const char* const kProbeFragment;
// 2D overlay in pixels (origin bottom-left): images, flares, UI.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace sl::shaders
