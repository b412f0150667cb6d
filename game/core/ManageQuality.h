#pragma once
// Applies the graphics level (Config::Quality) to the renderer's level, the main camera's view
// distance and per-layer culling, the terrain's detail, the rendering path, lens flares and a
// set of optional decoration objects. Lives on the scene object "Fps" beside the frame-rate
// watch.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Camera;
class GameObject;
class Terrain;
}  // namespace sl

class ManageQuality : public sl::Behaviour {
public:
    // Per-quality values (x: quality -1, y: 0, z: 1), picked with Utils::QualityToV3.
    sl::Vec3 CameraDistance_C{500, 900, 1300};     // far plane
    sl::Vec3 CameraCullingSmall_C{125, 140, 180};  // layer 13
    sl::Vec3 CameraCullingMedium_C{250, 280, 380}; // layer 14
    sl::Vec3 CameraCullingLarge_C{450, 600, 800};  // layer 15
    sl::Ref<sl::Terrain> mainTerrain;
    std::vector<sl::Ref<sl::GameObject>> HideObjects;  // shown only above the lowest level
    sl::Ref<sl::Camera> mainCamera;

    void awake() override;
    void start() override;

    /// Applies Config::Quality; `i` = 0 selects the cheapest rendering (vertex-lit, no flares,
    /// decorations, trees or foliage), any other value the normal one.
    void SetQuality(float i);

private:
    sl::Camera* camera();
};
