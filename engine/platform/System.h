#pragma once
// What the game asks of the operating system beyond the window: keep the screen on, open a
// link in the system's browser or store. An Android or web build swaps these.
#include <string>

namespace sl::platform {

/// Keeps the screen from dimming while the game runs; applies once the video system is up
/// and returns whether it did.
bool setKeepAwake(bool keepAwake);
/// Hands an already checked URL to the system (no shell); true when something took it.
bool openUrl(const std::string& url);

}  // namespace sl::platform
