#pragma once
// A camera component: perspective or orthographic projection of the scene into the screen (or
// a render texture) through a viewport rectangle. Cameras draw in increasing depth order.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Ray.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace sl {

class EngineContext;
class RenderTexture;

enum class CameraClear { Skybox = 0, SolidColor = 1, DepthOnly = 2, Nothing = 3 };
/// Forward: per-pixel lighting with shadows; VertexLit: the cheap per-vertex path.
enum class RenderingPath { Forward = 0, VertexLit = 1 };

class Camera : public Component {
public:
    static constexpr int kLayers = 32;

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    float depth = 0;             // draw order: lower first
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    Vec4 rect{0, 0, 1, 1};       // viewport x, y, width, height in 0..1 of the target
    int cullingMask = -1;        // bit per layer
    /// Per-layer cull distances (0: use the far plane). Sized kLayers.
    std::vector<float> layerCullDistances = std::vector<float>(kLayers, 0.0f);
    /// Cull by distance from the camera (true) or by depth along the view axis (false).
    bool layerCullSpherical = false;
    RenderingPath renderingPath = RenderingPath::Forward;
    /// Lens flares are drawn by this camera (also needs graphics quality 1).
    bool flareLayer = true;
    /// Whether the scene's fog applies (off for cameras that draw flat images, such as a paint
    /// canvas, where fog would tint every re-render a little more).
    bool fog = true;
    std::shared_ptr<RenderTexture> targetTexture;

    /// The enabled camera tagged "MainCamera", or null.
    static Camera* main(EngineContext& engine);

    /// Viewport in pixels of the target (screen or render texture), origin bottom-left.
    Rect pixelRect() const;
    float aspect() const;
    /// Size of the target in pixels.
    Vec2 targetSize() const;
    Mat4 worldToCameraMatrix() const;
    /// Left-handed view to GL clip space.
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    /// Ray from the near plane through a pixel (origin bottom-left) of the target.
    Ray screenPointToRay(Vec2 pixel) const;
    /// Pixel (x, y, origin bottom-left) and depth z (world units in front of the camera).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    /// Inverse of worldToScreenPoint: z is the depth in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    /// Viewport coordinates (0..1 over the viewport) and depth.
    Vec3 worldToViewportPoint(const Vec3& world) const;
    Ray viewportPointToRay(Vec2 viewport) const;

    /// Cull distance for a layer: its own when set (> 0), else the far plane.
    float cullDistance(int layer) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
