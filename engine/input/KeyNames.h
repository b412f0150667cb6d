#pragma once
// The key names the engine knows, in lower case: one character for printable keys, otherwise
// names such as "space", "left shift", "f9", "keypad 4"; gamepad buttons as "gamepad " + the
// button ("gamepad a"), sticks and triggers by axis name ("leftx"). Scripts are checked
// against this table, and the platform module names the keys it reports the same way.
#include <span>
#include <string_view>

namespace sl {

/// A key name Input understands (keyboard key or "gamepad " + button).
bool isKeyName(std::string_view name);
bool isGamepadButtonName(std::string_view name);
bool isGamepadAxisName(std::string_view name);
/// Every gamepad button and axis name, for releasing a pad that left.
std::span<const std::string_view> gamepadButtonNames();
std::span<const std::string_view> gamepadAxisNames();

}  // namespace sl
