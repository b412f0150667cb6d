#pragma once
// An on-screen arrow to a target out of view: hidden while the target is on screen in front
// of the camera, otherwise at the left or right edge of the screen on the side to turn to,
// drifting toward mid-height.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Canvas;
class GameObject;
class UiSprite;
}  // namespace sl

class ArrestBeacon : public sl::Behaviour {
public:
    static constexpr int kLeft = 0, kHidden = 1, kRight = 2;
    static constexpr float kSize = 150;
    std::vector<std::shared_ptr<sl::UiSprite>> alertSpriteStatus;  // by status
    sl::Ref<sl::Canvas> canvas;
    sl::Ref<sl::GameObject> target;
    std::string targetName;  // a scene object to point at when no target is set
    int status = -1;
    float halfSize = kSize * 0.5f;
    sl::Vec2 at{0, 0};  // screen pixels (origin bottom-left) of the arrow's centre

    void InitSetTarget(sl::GameObject* t);

    /// One frame's placement for a target at `screen` (pixels and depth): the status, and
    /// the arrow's x and its eased y in `at`.
    int Place(const sl::Vec3& screen, sl::Vec2 screenSize, float dt);

protected:
    void awake() override;
    void start() override;
    void update() override;
};
