/*
 * Copies the main camera's forward and up directions every frame, so the object stays parallel to
 * the view plane rather than turning toward the camera's position.
 */
#include "game/effects/BillboardLook.h"

#include "engine/content/Registry.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

SL_REGISTER_COMPONENT(BillboardLook) {}

void BillboardLook::update() {
    sl::Camera* cam = sl::Camera::main(engine());
    if (!cam) return;
    const sl::Transform& c = cam->gameObject().transform();
    // Adding the object's own position makes only the camera's direction count.
    transform().lookAt(transform().position() + c.forward(), c.up());
}
