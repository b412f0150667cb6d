/*
 * Recomputes the yaw every frame from the bearing that Param2Point gives between the main camera
 * and this object, leaving pitch and roll as they were.
 */
#include "game/effects/BillBoardY.h"

#include "engine/content/Registry.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

SL_REGISTER_COMPONENT(BillBoardY) { t.field("OffsetY", &BillBoardY::OffsetY); }

void BillBoardY::update() {
    sl::Camera* cam = sl::Camera::main(engine());
    if (!cam) return;
    sl::Transform& c = cam->gameObject().transform();
    param.calculParam(c.position(), transform().position(), c.eulerAngles().y);
    sl::Vec3 e = transform().eulerAngles();
    // With the camera at yaw 30 and this object at bearing 50, angleXZ is 20 and the yaw becomes
    // -20 minus OffsetY.
    e.y = -param.angleXZ - OffsetY;
    transform().setEulerAngles(e);
}
