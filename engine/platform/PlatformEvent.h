#pragma once
// One window or device event in the engine's own terms, so that input and the app never see
// the platform library's event types. The event pump makes them; Input's feed consumes them.
#include <string>

#include "engine/core/Math.h"

namespace sl {

struct PlatformEvent {
    enum class Kind {
        Quit,                 // the window closed or the system asks the game to end
        WindowResized,        // width, height: the new size in pixels
        FocusLost,
        FocusGained,
        Minimized,
        Restored,
        EnteredBackground,    // a phone's app left the screen
        EnteredForeground,
        Key,                  // name (lower case, see engine/input/KeyNames.h), down
        MouseMove,            // x, y: pixels from the top left
        MouseButton,          // button (0 left, 1 right, 2 middle, 3, 4), down, x, y
        MouseWheel,           // x, y: scroll amounts, positive up and right
        FingerDown,           // touchId, fingerId; x, y in 0..1 from the top left; width, height
        FingerMove,           //   of the touched window when known (else 0)
        FingerUp,
        TouchDevices,         // down: whether the machine has a touch screen
        GamepadRemoved,       // a pad left: nothing it held may stay pressed
        GamepadButton,        // name (the button's name, "a", "dpup"), down
        GamepadAxis,          // name ("leftx"), value in -1..1 as the device reports it
        Acceleration,         // acceleration: m/s² in the device's portrait axes, as measured
    };

    Kind kind = Kind::Quit;
    std::string name;
    bool down = false;
    int button = -1;
    int width = 0, height = 0;
    float x = 0, y = 0;
    float value = 0;
    Vec3 acceleration{0.0f};
    long long touchId = 0, fingerId = 0;
};

}  // namespace sl
