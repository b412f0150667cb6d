#pragma once
// F9 saves the screen as "screenshot" N ".png" in the persistent data directory, N the first
// number above the last one used that names no existing file.
#include <string>

#include "engine/scene/Behaviour.h"

class TakeScreenshot : public sl::Behaviour {
public:
    int screenshotCount = 0;

    void update() override;

    /// Advances screenshotCount to the next free file name and returns its full path (empty
    /// when there is no usable data directory).
    std::string NextScreenshotPath();
};
