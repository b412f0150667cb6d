/*
 * Turns the graphics level into concrete settings on the renderer, camera, terrain and
 * decorations. start translates the stored level into the argument of SetQuality, which does all
 * the work and can be called again later. Two inputs act together there: the argument only
 * switches features on or off, while the renderer level follows Config::Quality, as do the
 * distances. A caller changing the level must therefore set Config::Quality before the call.
 */
#include "game/core/ManageQuality.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/Config.h"
#include "game/core/Utils.h"

void ManageQuality::awake() {
    if (!mainCamera) mainCamera = sl::Camera::main(engine());
}

// Levels -1, 0 and 1 become 0, 0.5 and 1. SetQuality only tests for zero, so 0.5 and 1 switch on
// the same features; the two levels differ through Config::Quality, for example a default far
// plane of 900 against 1300.
void ManageQuality::start() {
    if (Config::Quality == -1)
        SetQuality(0);
    else if (Config::Quality == 0)
        SetQuality(0.5f);
    else
        SetQuality(1);
}

// May still return null when the scene has no main camera, so callers must check.
sl::Camera* ManageQuality::camera() {
    // The camera may wake after this object; look again until there is one.
    if (!mainCamera) mainCamera = sl::Camera::main(engine());
    return mainCamera.get();
}

void ManageQuality::SetQuality(float i) {
    const bool normal = i != 0;
    // The renderer's own cost follows the level too (shadow map, casters, lighting, flares,
    // particles), so a lower level, or the low-frame-rate answer, really makes frames cheaper.
    if (auto* renderer = engine().system<sl::Renderer>()) renderer->setQualityLevel(Config::Quality);

    sl::Camera* cam = camera();
    if (cam) {
        cam->farClip = Utils::QualityToV3(CameraDistance_C);
        cam->renderingPath = normal ? sl::RenderingPath::Forward : sl::RenderingPath::VertexLit;
        cam->flareLayer = normal;
    } else {
        sl::Log::warning("ManageQuality on '" + transform().path() + "': no main camera");
    }

    // These numbers are the same at every level; only the drawing of trees and foliage follows the
    // argument.
    if (sl::Terrain* terrain = mainTerrain.get()) {
        terrain->heightmapPixelError = 50;
        terrain->basemapDistance = 400;
        terrain->treeDistance = 500;
        terrain->treeBillboardDistance = 20;
        terrain->treeCrossFadeLength = 15;
        terrain->detailObjectDensity = 0;
        terrain->detailObjectDistance = 0;
        terrain->drawTreesAndFoliage = normal;
    }

    // Works in both directions: a later call with a nonzero argument shows the objects again.
    // Entries whose object is gone are skipped.
    for (const auto& decoration : HideObjects)
        if (sl::GameObject* go = decoration.get()) go->setActive(normal);

    if (cam) {
        // Sizes the list before layers 13 to 15 are indexed and clears distances left by an
        // earlier call.
        cam->layerCullDistances.assign(sl::Camera::kLayers, 0.0f);  // 0: the far plane
        cam->layerCullDistances[13] = Utils::QualityToV3(CameraCullingSmall_C);
        cam->layerCullDistances[14] = Utils::QualityToV3(CameraCullingMedium_C);
        cam->layerCullDistances[15] = Utils::QualityToV3(CameraCullingLarge_C);
        cam->layerCullSpherical = true;
    }
}

SL_REGISTER_COMPONENT(ManageQuality) {
    t.field("CameraDistance_C", &ManageQuality::CameraDistance_C)
        .field("CameraCullingSmall_C", &ManageQuality::CameraCullingSmall_C)
        .field("CameraCullingMedium_C", &ManageQuality::CameraCullingMedium_C)
        .field("CameraCullingLarge_C", &ManageQuality::CameraCullingLarge_C)
        .field("mainTerrain", &ManageQuality::mainTerrain)
        .field("HideObjects", &ManageQuality::HideObjects)
        .field("mainCamera", &ManageQuality::mainCamera)
        .handler("SetQuality", &ManageQuality::SetQuality);
}
