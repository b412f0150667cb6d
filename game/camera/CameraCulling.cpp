/*
 * At start, sets the main camera's cull distances: all layers are first reset to zero, which drops
 * values set earlier, then layers 13 to 15 get 100, 200 and 400.
 */
#include "game/camera/CameraCulling.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

void CameraCulling::start() {
    sl::Camera* camera = sl::Camera::main(engine());
    if (!camera) {
        sl::Log::warning("CameraCulling on '" + transform().path() + "': no main camera");
        return;
    }
    // 0 leaves a layer at the far plane.
    camera->layerCullDistances.assign(sl::Camera::kLayers, 0.0f);
    camera->layerCullDistances[13] = kSmall;
    camera->layerCullDistances[14] = kMedium;
    camera->layerCullDistances[15] = kLarge;
}

SL_REGISTER_COMPONENT(CameraCulling) {}
