#include "engine/input/InputFeed.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"

namespace sl {

namespace {
constexpr float kStandardGravity = 9.80665f;

// Pads share one state in Input; when one leaves, nothing it held may stay pressed.
void releaseGamepad(Input& input) {
    for (std::string_view b : gamepadButtonNames())
        input.setKey(std::string(kGamepadKeyPrefix) + std::string(b), false);
    for (std::string_view a : gamepadAxisNames()) input.setGamepadAxis(a, 0);
}
}  // namespace

int InputFeed::fingerIdFor(Input& input, long long touchId, long long fingerId, bool create) {
    auto key = std::make_pair(touchId, fingerId);
    auto it = fingers_.find(key);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    auto taken = [&](int id) {
        if (input.hasTouch(id)) return true;  // e.g. the mouse's emulated finger 0
        for (auto& [k, v] : fingers_)
            if (v == id) return true;
        return false;
    };
    int id = 0;
    while (taken(id)) ++id;
    fingers_.emplace(key, id);
    return id;
}

void InputFeed::apply(Input& input, const PlatformEvent& e) {
    using Kind = PlatformEvent::Kind;
    switch (e.kind) {
        case Kind::Quit:
            input.requestQuit();
            break;
        case Kind::WindowResized:
            input.setScreenSize(e.width, e.height);
            break;
        case Kind::FocusLost:
            input.releaseAll();  // the key-up events go to another window
            break;
        case Kind::Key:
            input.setKey(e.name, e.down);
            break;
        case Kind::MouseMove:
            input.setMousePosition(input.fromTopLeft(e.x, e.y));
            break;
        case Kind::MouseButton:
            input.setMousePosition(input.fromTopLeft(e.x, e.y));
            input.setMouseButton(e.button, e.down);
            break;
        case Kind::MouseWheel:
            input.addMouseScroll(Vec2(e.x, e.y));
            break;
        case Kind::FingerDown:
        case Kind::FingerMove:
        case Kind::FingerUp: {
            int w = e.width > 0 ? e.width : input.screenWidth();
            int h = e.height > 0 ? e.height : input.screenHeight();
            Vec2 position(e.x * static_cast<float>(w), (1 - e.y) * static_cast<float>(h));
            int id = fingerIdFor(input, e.touchId, e.fingerId, e.kind == Kind::FingerDown);
            if (id < 0) break;  // lifted a finger that went down before we were listening
            if (e.kind == Kind::FingerDown) {
                input.feedTouch(id, TouchPhase::Began, position);
            } else if (e.kind == Kind::FingerMove) {
                input.feedTouch(id, TouchPhase::Moved, position);
            } else {
                input.feedTouch(id, TouchPhase::Ended, position);
                fingers_.erase({e.touchId, e.fingerId});
            }
            break;
        }
        case Kind::TouchDevices:
            input.setTouchDevicePresent(e.down);
            break;
        case Kind::GamepadRemoved:
            releaseGamepad(input);
            break;
        case Kind::GamepadButton:
            input.setKey(std::string(kGamepadKeyPrefix) + e.name, e.down);
            break;
        case Kind::GamepadAxis:
            input.setGamepadAxis(e.name, e.value);
            break;
        case Kind::Acceleration:
            input.setAcceleration(accelerationFromSensor(e.acceleration, orientation));
            break;
        default:
            break;
    }
}

Vec3 InputFeed::accelerationFromSensor(Vec3 ms2, ScreenOrientation o) {
    // The sensor reports the reaction to gravity in the device's portrait axes (+Y to the top,
    // +Z out of the screen; at rest, +9.8 away from the earth). Input reads the pull of gravity
    // in g on the screen's axes, hence the negation and, in landscape, the quarter turn.
    Vec3 d = -ms2 / kStandardGravity;
    switch (o) {
        case ScreenOrientation::LandscapeLeft:
            return {-d.y, d.x, d.z};  // device top to the left
        case ScreenOrientation::LandscapeRight:
            return {d.y, -d.x, d.z};
        default:
            return d;
    }
}

}  // namespace sl
