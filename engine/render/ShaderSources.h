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
// 2D overlay in pixels (origin bottom-left): images, flares, UI.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace sl::shaders
