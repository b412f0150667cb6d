#include "engine/input/SdlInputBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace sl {

struct SdlInputBackend::Devices {
    bool tried = false;
    Uint32 subsystems = 0;  // the ones this backend initialised and must quit
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    SDL_Sensor* accelerometer = nullptr;
    SDL_SensorID accelerometerId = -1;
    // SDL finger ids are large and per device; behaviours get small ids, lowest free first.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
};

namespace {

int mouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

std::string gamepadKey(SDL_GameControllerButton button) {
    const char* name = SDL_GameControllerGetStringForButton(button);
    return name ? std::string(kGamepadKeyPrefix) + name : std::string();
}

// Pads share one state in Input; when one leaves, nothing it held may stay pressed.
void releaseGamepad(Input& input) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        std::string key = gamepadKey(static_cast<SDL_GameControllerButton>(b));
        if (!key.empty()) input.setKey(key, false);
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        if (const char* name =
                SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a)))
            input.setGamepadAxis(name, 0);
    }
}

// Scripted and offscreen runs must not depend on whatever pad or sensor the machine has.
bool readsRealDevices() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

SdlInputBackend::SdlInputBackend() : devices_(std::make_unique<Devices>()) {}

SdlInputBackend::~SdlInputBackend() {
    // After SDL_Quit the handles are already gone; closing them again would be a double free.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (auto& [id, controller] : devices_->controllers) SDL_GameControllerClose(controller);
    if (devices_->accelerometer && SDL_WasInit(SDL_INIT_SENSOR))
        SDL_SensorClose(devices_->accelerometer);
    if (devices_->subsystems && SDL_WasInit(devices_->subsystems))
        SDL_QuitSubSystem(devices_->subsystems);
}

void SdlInputBackend::poll(Input& input, float dt) {
    pumpEvents(input);
    input.update(dt);
}

void SdlInputBackend::pumpEvents(Input& input) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    openDevices(input);
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(input, event);
}

void SdlInputBackend::openDevices(Input& input) {
    if (devices_->tried || !readsRealDevices()) return;
    devices_->tried = true;
    input.setTouchDevicePresent(SDL_GetNumTouchDevices() > 0);
    // Pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED once the subsystem is up.
    for (Uint32 subsystem : {SDL_INIT_GAMECONTROLLER, SDL_INIT_SENSOR}) {
        if (SDL_WasInit(subsystem)) continue;
        if (SDL_InitSubSystem(subsystem) == 0)
            devices_->subsystems |= subsystem;
        else
            Log::warning(std::string("input: SDL subsystem unavailable: ") + SDL_GetError());
    }
    if (!SDL_WasInit(SDL_INIT_SENSOR)) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        devices_->accelerometer = SDL_SensorOpen(i);
        if (!devices_->accelerometer) continue;
        devices_->accelerometerId = SDL_SensorGetInstanceID(devices_->accelerometer);
        Log::info(std::string("input: accelerometer ") +
                  SDL_SensorGetName(devices_->accelerometer));
        break;
    }
}

int SdlInputBackend::fingerIdFor(Input& input, long long touchId, long long fingerId, bool create) {
    auto key =
        std::make_pair(static_cast<SDL_TouchID>(touchId), static_cast<SDL_FingerID>(fingerId));
    auto it = devices_->fingers.find(key);
    if (it != devices_->fingers.end()) return it->second;
    if (!create) return -1;
    auto taken = [&](int id) {
        if (input.hasTouch(id)) return true;  // e.g. the mouse's emulated finger 0
        for (auto& [k, v] : devices_->fingers)
            if (v == id) return true;
        return false;
    };
    int id = 0;
    while (taken(id)) ++id;
    devices_->fingers.emplace(key, id);
    return id;
}

void SdlInputBackend::handleEvent(Input& input, const SDL_Event& e) {
    if (onEvent) onEvent(e);
    switch (e.type) {
        case SDL_QUIT:
            input.requestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                input.setScreenSize(e.window.data1, e.window.data2);
                if (onResize) onResize(e.window.data1, e.window.data2);
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                input.requestQuit();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.releaseAll();  // the key-up events go to another window
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;  // held keys are state, not a stream of presses
            std::string name = SDL_GetKeyName(e.key.keysym.sym);
            if (!name.empty()) input.setKey(name, e.type == SDL_KEYDOWN);
            break;
        }
        // SDL also reports touches as a mouse (SDL_TOUCH_MOUSEID); they arrive as fingers.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.setMousePosition(
                input.fromTopLeft(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            input.setMousePosition(
                input.fromTopLeft(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            input.setMouseButton(mouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.addMouseScroll(Vec2(e.wheel.preciseX, e.wheel.preciseY) * sign);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touches SDL makes up from the mouse: Input emulates its own finger instead.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            int w = input.screenWidth(), h = input.screenHeight();
            if (SDL_Window* window =
                    e.tfinger.windowID ? SDL_GetWindowFromID(e.tfinger.windowID) : nullptr)
                SDL_GetWindowSize(window, &w, &h);
            Vec2 position(e.tfinger.x * static_cast<float>(w),
                          (1 - e.tfinger.y) * static_cast<float>(h));
            int id =
                fingerIdFor(input, e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;  // lifted a finger that went down before we were listening
            if (e.type == SDL_FINGERDOWN) {
                input.feedTouch(id, TouchPhase::Began, position);
            } else if (e.type == SDL_FINGERMOTION) {
                input.feedTouch(id, TouchPhase::Moved, position);
            } else {
                input.feedTouch(id, TouchPhase::Ended, position);
                devices_->fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) break;
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) {
                Log::warning(std::string("input: cannot open gamepad: ") + SDL_GetError());
                break;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (!devices_->controllers.emplace(id, controller).second) {
                SDL_GameControllerClose(controller);  // already open: drop the extra reference
                break;
            }
            const char* name = SDL_GameControllerName(controller);
            Log::info(std::string("input: gamepad ") + (name ? name : "(unnamed)"));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = devices_->controllers.find(e.cdevice.which);
            if (it == devices_->controllers.end()) break;
            SDL_GameControllerClose(it->second);
            devices_->controllers.erase(it);
            releaseGamepad(input);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* name = SDL_GameControllerGetStringForAxis(
                static_cast<SDL_GameControllerAxis>(e.caxis.axis));
            if (name) input.setGamepadAxis(name, static_cast<float>(e.caxis.value) / 32767.0f);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            std::string key = gamepadKey(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (!key.empty()) input.setKey(key, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_SENSORUPDATE:
            if (devices_->accelerometer && e.sensor.which == devices_->accelerometerId)
                input.setAcceleration(accelerationFromSensor(e.sensor.data, orientation));
            break;
        default:
            break;
    }
}

Vec3 SdlInputBackend::accelerationFromSensor(const float ms2[3], ScreenOrientation o) {
    // SDL reports the reaction to gravity in the device's portrait axes (+Y to the top, +Z out
    // of the screen; at rest, +9.8 away from the earth). Input reads the pull of gravity in g
    // on the screen's axes, hence the negation and, in landscape, the quarter turn.
    Vec3 d(-ms2[0] / SDL_STANDARD_GRAVITY, -ms2[1] / SDL_STANDARD_GRAVITY,
           -ms2[2] / SDL_STANDARD_GRAVITY);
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
