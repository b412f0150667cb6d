#pragma once
// Turns the window system's events into PlatformEvents: keys, mouse, fingers, gamepads, the
// accelerometer and window events. It opens the pads and the accelerometer it finds (never in
// offscreen runs, so scripted runs do not depend on the machine) and never starts video: the
// window does that.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/PlatformEvent.h"

union SDL_Event;

namespace sl {

class EventPump {
public:
    EventPump();
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    /// Starts the event, pad and sensor systems; false (with the reason) when they cannot run.
    bool start(std::string& error);
    /// Appends the events waiting since the last call (none before start()).
    void poll(std::vector<PlatformEvent>& out);
    /// Appends what one native event means (poll uses it; tests feed it directly).
    void translate(const SDL_Event& event, std::vector<PlatformEvent>& out);

private:
    struct Devices;
    void openDevices(std::vector<PlatformEvent>& out);

    std::unique_ptr<Devices> devices_;
};

}  // namespace sl
