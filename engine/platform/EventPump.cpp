/*
 * Translates SDL's event queue into PlatformEvent records. start() has to succeed before poll()
 * does anything; each poll() first looks for devices, until that has been done once, then drains
 * the queue through translate(). The open gamepad and accelerometer handles live in Devices:
 * translate() adds and removes gamepads as they come and go, openDevices() fills in the
 * accelerometer, and the destructor closes what is left before giving the subsystems back.
 */
#include "engine/platform/EventPump.h"

#include <SDL.h>

#include <cstring>
#include <map>

#include "engine/core/Log.h"

namespace sl {

// Controllers are keyed by joystick instance id, the id that SDL's removal event carries. `tried`
// turns true once real devices have been looked for, so that search and its TouchDevices event
// happen once per pump.
struct EventPump::Devices {
    bool started = false;
    bool tried = false;
    Uint32 subsystems = 0;  // the ones this pump initialised and must quit
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    SDL_Sensor* accelerometer = nullptr;
    SDL_SensorID accelerometerId = -1;
};

namespace {

// Video is not started here, which is why readsRealDevices() has to ask whether it is running.
constexpr Uint32 kSubsystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// SDL numbers the buttons left 1, middle 2, right 3, so this is more than subtracting one: right
// becomes 1 and middle 2. Unknown buttons give -1, and translate() still sends those events.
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

// Null gives an empty string. Only ASCII letters change, so the bytes of multi-byte UTF-8
// characters pass through intact.
std::string lowerCase(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Scripted and offscreen runs must not depend on whatever pad or sensor the machine has.
bool readsRealDevices() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

PlatformEvent make(PlatformEvent::Kind kind) {
    PlatformEvent e;
    e.kind = kind;
    return e;
}

}  // namespace

EventPump::EventPump() : devices_(std::make_unique<Devices>()) {}

EventPump::~EventPump() {
    // After SDL_Quit the handles are already gone; closing them again would be a double free.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (auto& [id, controller] : devices_->controllers) SDL_GameControllerClose(controller);
    // Handles are closed before SDL_QuitSubSystem below, which may shut down the subsystem they
    // belong to.
    if (devices_->accelerometer && SDL_WasInit(SDL_INIT_SENSOR))
        SDL_SensorClose(devices_->accelerometer);
    // SDL counts subsystem starts, so this gives back only the pump's own and leaves other users'
    // running. It is 0 if start() never succeeded.
    if (devices_->subsystems) SDL_QuitSubSystem(devices_->subsystems);
}

bool EventPump::start(std::string& error) {
    // A repeated call must not initialise again, because the destructor quits only once. After a
    // failure `started` stays false, so the caller may try again.
    if (devices_->started) return true;
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    devices_->subsystems = kSubsystems;
    devices_->started = true;
    return true;
}

void EventPump::poll(std::vector<PlatformEvent>& out) {
    // Also covers SDL having been shut down elsewhere after start().
    if (!devices_->started || !SDL_WasInit(SDL_INIT_EVENTS)) return;
    // Runs before the queue is drained, so the TouchDevices event comes ahead of any translated
    // input. Events are appended; `out` is not cleared.
    openDevices(out);
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event, out);
}

void EventPump::openDevices(std::vector<PlatformEvent>& out) {
    // `tried` is set only after the driver check passes, so polls made before video is up do not
    // use up the one attempt.
    if (devices_->tried || !readsRealDevices()) return;
    devices_->tried = true;
    PlatformEvent touch = make(PlatformEvent::Kind::TouchDevices);
    // `down` is reused here to say whether at least one touch device is present.
    touch.down = SDL_GetNumTouchDevices() > 0;
    out.push_back(touch);
    // Pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED.
    if (!SDL_WasInit(SDL_INIT_SENSOR)) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        devices_->accelerometer = SDL_SensorOpen(i);
        // A sensor that fails to open is skipped and the search goes on; the first accelerometer
        // that opens ends it.
        if (!devices_->accelerometer) continue;
        // `i` is only a position in the device list, while sensor events name the instance id, so
        // that is what gets stored.
        devices_->accelerometerId = SDL_SensorGetInstanceID(devices_->accelerometer);
        Log::info(std::string("input: accelerometer ") + SDL_SensorGetName(devices_->accelerometer));
        break;
    }
}

// One SDL event yields at most one PlatformEvent, and types not listed are ignored. Gamepad add
// and remove events also change devices_.
void EventPump::translate(const SDL_Event& e, std::vector<PlatformEvent>& out) {
    using Kind = PlatformEvent::Kind;
    switch (e.type) {
        case SDL_QUIT:
            out.push_back(make(Kind::Quit));
            break;
        // The first of SDL's two background notices is used, and below the last of its two
        // foreground ones, so the whole transition counts as background.
        case SDL_APP_WILLENTERBACKGROUND:
            out.push_back(make(Kind::EnteredBackground));
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            out.push_back(make(Kind::EnteredForeground));
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // SDL sends this for every size change, whether made by the user or the program.
                // SDL_WINDOWEVENT_RESIZED only follows it, so handling both would report a resize
                // twice.
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    PlatformEvent r = make(Kind::WindowResized);
                    r.width = e.window.data1;
                    r.height = e.window.data2;
                    out.push_back(r);
                    break;
                }
                // By default SDL also sends SDL_QUIT when the last window closes, so one click may
                // produce two Quit events.
                case SDL_WINDOWEVENT_CLOSE:
                    out.push_back(make(Kind::Quit));
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.push_back(make(Kind::FocusLost));
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.push_back(make(Kind::FocusGained));
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    out.push_back(make(Kind::Minimized));
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    out.push_back(make(Kind::Restored));
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;  // held keys are state, not a stream of presses
            PlatformEvent k = make(Kind::Key);
            // The name follows the keyboard layout, since it comes from the key symbol and not the
            // scancode; "Left Shift" arrives as "left shift".
            k.name = lowerCase(SDL_GetKeyName(e.key.keysym.sym));
            k.down = e.type == SDL_KEYDOWN;
            // SDL gives an empty name for keys it cannot name, and the name is the only thing that
            // identifies the key in this event.
            if (!k.name.empty()) out.push_back(k);
            break;
        }
        // SDL also reports touches as a mouse (SDL_TOUCH_MOUSEID); they arrive as fingers.
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            PlatformEvent m = make(Kind::MouseMove);
            m.x = static_cast<float>(e.motion.x);
            m.y = static_cast<float>(e.motion.y);
            out.push_back(m);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            PlatformEvent m = make(Kind::MouseButton);
            m.x = static_cast<float>(e.button.x);
            m.y = static_cast<float>(e.button.y);
            m.button = mouseButtonIndex(e.button.button);
            m.down = e.type == SDL_MOUSEBUTTONDOWN;
            out.push_back(m);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Flipped means the system's natural scrolling has reversed the values; the sign
            // undoes that, so a flipped 1.5 is sent as -1.5. The precise fields keep fractions of
            // a notch.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            PlatformEvent w = make(Kind::MouseWheel);
            w.x = e.wheel.preciseX * sign;
            w.y = e.wheel.preciseY * sign;
            out.push_back(w);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touches SDL makes up from the mouse: Input emulates its own finger instead.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            PlatformEvent f = make(e.type == SDL_FINGERDOWN     ? Kind::FingerDown
                                   : e.type == SDL_FINGERMOTION ? Kind::FingerMove
                                                                : Kind::FingerUp);
            f.touchId = e.tfinger.touchId;
            f.fingerId = e.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window, so the size goes along for
            // conversion: x 0.5 in a window 800 wide is 400. With no known window, width and
            // height keep their defaults.
            f.x = e.tfinger.x;
            f.y = e.tfinger.y;
            if (SDL_Window* window =
                    e.tfinger.windowID ? SDL_GetWindowFromID(e.tfinger.windowID) : nullptr)
                SDL_GetWindowSize(window, &f.width, &f.height);
            out.push_back(f);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) break;
            // Here `which` is a device index, but in the removal event it is an instance id, hence
            // the lookup below before storing.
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
            // Pads that were never opened here are ignored, so GamepadRemoved is sent only for one
            // that was in the map.
            if (it == devices_->controllers.end()) break;
            SDL_GameControllerClose(it->second);
            devices_->controllers.erase(it);
            out.push_back(make(Kind::GamepadRemoved));
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* name =
                SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
            if (!name) break;
            PlatformEvent a = make(Kind::GamepadAxis);
            a.name = name;
            // SDL's axis range is -32768 to 32767: 32767 becomes 1, 16384 about 0.5, and -32768
            // lands just below -1. The event does not say which pad moved, so pads share axis
            // names.
            a.value = static_cast<float>(e.caxis.value) / 32767.0f;
            out.push_back(a);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(
                static_cast<SDL_GameControllerButton>(e.cbutton.button));
            // SDL returns null for a button it has no name for; without one the event could not be
            // told apart.
            if (!name) break;
            PlatformEvent b = make(Kind::GamepadButton);
            b.name = name;
            b.down = e.type == SDL_CONTROLLERBUTTONDOWN;
            out.push_back(b);
            break;
        }
        case SDL_SENSORUPDATE:
            // Updates from any other open sensor are ignored. SDL reports acceleration in m/s²
            // with gravity included, so a device at rest reads about 9.8 in length, not 0.
            if (devices_->accelerometer && e.sensor.which == devices_->accelerometerId) {
                PlatformEvent a = make(Kind::Acceleration);
                a.acceleration = Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]);
                out.push_back(a);
            }
            break;
        default:
            break;
    }
}

}  // namespace sl
