/*
 * Sets the object normalY below myCam along the world's vertical, leaving its rotation alone;
 * without a camera it stays put.
 */
#include "game/vehicle/KeepUpright.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

SL_REGISTER_COMPONENT(KeepUpright) { t.field("normalY", &KeepUpright::normalY).field("myCam", &KeepUpright::myCam); }

void KeepUpright::lateUpdate() {
    if (sl::GameObject* cam = myCam.get()) transform().setPosition(cam->transform().position() - sl::Vec3(0, normalY, 0));
}
