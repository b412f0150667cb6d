#pragma once
// The platform systems of one run (window or offscreen renderer, audio device, physics world,
// animation, the event pump and input feed), chosen from the command line and added to the engine.
#include <memory>
#include <string>

#include "engine/platform/GraphicsApi.h"

namespace sl {
class Engine;
}

namespace app {

struct PlatformSetup {
    bool headless = false;   // no window, no audio device: null renderer, silent audio
    bool offscreen = false;  // render without a display
    bool touch = false;      // mouse acts as a finger
    sl::GraphicsApi api = sl::GraphicsApi::DesktopGl;
    int screenWidth = 800;
    int screenHeight = 480;
    float dpi = 160;
};

class Platform {
public:
    static std::unique_ptr<Platform> create(sl::Engine& engine, const PlatformSetup& setup,
                                            std::string& error);
    virtual ~Platform() = default;

    /// Feeds the frame's window and device events to the engine's input.
    virtual void pollEvents() = 0;
    /// Clicks a widget by object path (scripted runs).
    virtual void click(const std::string& path) = 0;
    /// Saves the last rendered frame as PNG; false when there is nothing to capture.
    virtual bool screenshot(const std::string& file) = 0;
    /// Sleeps as needed to hold the target frame rate (windowed runs).
    virtual void waitForNextFrame(double now, int targetFps) = 0;
};

}  // namespace app
