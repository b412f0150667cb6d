#pragma once
// Feeds Input from SDL events: keys, mouse, fingers, gamepads, the accelerometer and window
// events. It never initialises video: the renderer does that. Without SDL events it only
// advances the input's smoothing, so headless runs are safe.
#include <functional>
#include <memory>

#include "engine/core/Math.h"

union SDL_Event;

namespace sl {

class Input;

/// How the phone is held, for turning device-frame sensor axes into screen axes.
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

class SdlInputBackend {
  public:
    SdlInputBackend();
    ~SdlInputBackend();
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    /// pumpEvents() then input.update(dt): the whole poll-input step of a frame.
    void poll(Input& input, float dt);
    /// Drains SDL's event queue into `input` (nothing when SDL events are not initialised).
    void pumpEvents(Input& input);
    /// Applies one SDL event to `input` (used by pumpEvents; tests feed it directly).
    void handleEvent(Input& input, const SDL_Event& event);

    /// Called with the new window size (pixels) when the window is resized.
    std::function<void(int, int)> onResize;
    /// Sees every event first (the debug GUI).
    std::function<void(const SDL_Event&)> onEvent;
    /// How the device is held; landscape-left (home button on the right) by default.
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;

    /// Accelerometer reading in m/s² (SDL device axes) to Input's g units in screen axes.
    static Vec3 accelerationFromSensor(const float metresPerSecond2[3], ScreenOrientation o);

  private:
    struct Devices;
    void openDevices(Input& input);
    int fingerIdFor(Input& input, long long touchId, long long fingerId, bool create);

    std::unique_ptr<Devices> devices_;
};

}  // namespace sl
