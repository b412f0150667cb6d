/*
 * Points a screen-edge arrow at a target. Each frame update projects the target through the main
 * camera, Place turns that into a status and a pixel position, and update then sets the sprite and
 * moves the rectangle. Without a target or camera the image is switched off.
 */
#include "game/vehicle/ArrestBeacon.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSprite.h"

SL_REGISTER_COMPONENT(ArrestBeacon) {
    t.field("alertSpriteStatus", &ArrestBeacon::alertSpriteStatus)
        .field("canvas", &ArrestBeacon::canvas)
        .field("target", &ArrestBeacon::target)
        .field("targetName", &ArrestBeacon::targetName)
        .field("status", &ArrestBeacon::status)
        .state("status", &ArrestBeacon::status);
}

void ArrestBeacon::awake() {
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    halfSize = scale * kSize * 0.5f;
}

void ArrestBeacon::start() {
    // A prefab cannot point at a scene's object: the target may be named instead.
    if (!target && !targetName.empty())
        if (sl::GameObject* found = scene().find(targetName)) InitSetTarget(found);
}

void ArrestBeacon::InitSetTarget(sl::GameObject* t) {
    target = t;
    // -1 means not placed yet; Place overwrites it with a side or kHidden.
    status = -1;
}

int ArrestBeacon::Place(const sl::Vec3& screen, sl::Vec2 size, float dt) {
    const bool inFront = screen.z > 0;
    // Only the horizontal position is tested, so a target ahead but above or below the screen also
    // hides the arrow. The position in at is left as it was.
    if (inFront && screen.x > 0 && screen.x < size.x) return status = kHidden;
    const bool right = screen.x > size.x * 0.5f;
    // Behind the camera the picture is mirrored: a target to the right is turned to by the left.
    if ((right && inFront) || (!right && !inFront)) {
        // Inset by half the arrow so it fits on screen: at width 1920 and scale 1, x is 1845 here
        // and 75 on the left.
        at.x = size.x - halfSize;
        status = kRight;
    } else {
        at.x = halfSize;
        status = kLeft;
    }
    // Covers a share of the remaining distance each frame: with dt 0.02 that is 6%, so from 0
    // toward 500 it moves 30. The clamp prevents overshoot on long frames.
    at.y += (size.y * 0.5f - at.y) * std::clamp(dt * 3, 0.0f, 1.0f);
    return status;
}

void ArrestBeacon::update() {
    sl::GameObject* t = target.get();
    sl::Camera* cam = sl::Camera::main(engine());
    auto* image = gameObject().getComponent<sl::UiImage>();
    if (!image) return;
    if (!t || !cam) {
        image->setEnabled(false);  // nothing to point at
        return;
    }
    const sl::Vec2 size{float(input().screenWidth()), float(input().screenHeight())};
    const int s = Place(cam->worldToScreenPoint(t->transform().position()), size, time().deltaTime());
    image->setEnabled(s != kHidden);
    if (s == kHidden) return;
    if (size_t(s) < alertSpriteStatus.size() && alertSpriteStatus[size_t(s)]) image->sprite = alertSpriteStatus[size_t(s)];
    if (auto* rt = gameObject().getComponent<sl::RectTransform>()) {
        // at is in pixels but the rectangle uses canvas units, so at scale 2 pixel 1500 becomes
        // 750. The lower bound avoids dividing by zero.
        const float scale = canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.0f;
        rt->setAnchors({0, 0}, {0, 0});
        rt->anchoredPosition = at / scale;
    }
}
