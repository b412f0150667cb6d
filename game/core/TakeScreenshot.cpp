/*
 * Polls F9 each frame and, on the press, picks an unused numbered file and has the renderer write
 * the picture there. The number is claimed before the renderer is looked up, so a press that saves
 * nothing still advances the counter.
 */
#include "game/core/TakeScreenshot.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"

void TakeScreenshot::update() {
    if (!input().getKeyDown("f9")) return;
    std::string path = NextScreenshotPath();
    // An empty path has already been logged by NextScreenshotPath().
    if (path.empty()) return;
    auto* renderer = engine().system<sl::Renderer>();
    if (!renderer) {
        sl::Log::warning("screenshot '" + path + "': no renderer in this run");
        return;
    }
    if (renderer->captureToPng(path))
        sl::Log::info("screenshot saved: " + path);
    else
        sl::Log::error("screenshot '" + path + "' could not be written");
}

std::string TakeScreenshot::NextScreenshotPath() {
    const sl::Device& device = engine().device();
    if (device.dataDir().empty()) {
        sl::Log::error("screenshot: no data directory to write into");
        return {};
    }
    std::string path;
    do {
        // Advancing before the test makes a counter of 0 try screenshot1.png first; with 1 and 2
        // on disk it stops at 3.
        ++screenshotCount;
        path = device.dataPath("screenshot" + std::to_string(screenshotCount) + ".png");
    } while (device.fileExists(path));
    return path;
}

SL_REGISTER_COMPONENT(TakeScreenshot) {
    t.field("screenshotCount", &TakeScreenshot::screenshotCount);
}
