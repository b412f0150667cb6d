/*
 * Decides whether a string is an accepted name for a key, a gamepad button or an axis by looking
 * it up in fixed tables. isKeyName sends a name with the gamepad prefix to the button table and
 * tests the rest as a single character or a long key name. Matching is exact and case-sensitive,
 * which is why the script parser lowers a key's case before asking. The button and axis tables are
 * also handed out, and InputFeed walks them to release a pad that left.
 */
#include "engine/input/KeyNames.h"

#include <algorithm>
#include <array>

#include "engine/input/Input.h"

namespace sl {

namespace {

// Every key longer than one character, as the desktop platform names it (lower case).
constexpr std::array kKeys = {
    "return", "escape", "backspace", "tab", "space", "capslock", "f1", "f2", "f3", "f4", "f5",
    "f6", "f7", "f8", "f9", "f10", "f11", "f12", "printscreen", "scrolllock", "pause", "insert",
    "home", "pageup", "delete", "end", "pagedown", "right", "left", "down", "up", "numlock",
    "keypad /", "keypad *", "keypad -", "keypad +", "keypad enter", "keypad 1", "keypad 2",
    "keypad 3", "keypad 4", "keypad 5", "keypad 6", "keypad 7", "keypad 8", "keypad 9",
    "keypad 0", "keypad .", "application", "power", "keypad =", "f13", "f14", "f15", "f16", "f17",
    "f18", "f19", "f20", "f21", "f22", "f23", "f24", "execute", "help", "menu", "select", "stop",
    "again", "undo", "cut", "copy", "paste", "find", "mute", "volumeup", "volumedown", "keypad ,",
    "keypad = (as400)", "alterase", "sysreq", "cancel", "clear", "prior", "separator", "out",
    "oper", "clear / again", "crsel", "exsel", "keypad 00", "keypad 000", "thousandsseparator",
    "decimalseparator", "currencyunit", "currencysubunit", "keypad (", "keypad )", "keypad {",
    "keypad }", "keypad tab", "keypad backspace", "keypad a", "keypad b", "keypad c", "keypad d",
    "keypad e", "keypad f", "keypad xor", "keypad ^", "keypad %", "keypad <", "keypad >",
    "keypad &", "keypad &&", "keypad |", "keypad ||", "keypad :", "keypad #", "keypad space",
    "keypad @", "keypad !", "keypad memstore", "keypad memrecall", "keypad memclear",
    "keypad memadd", "keypad memsubtract", "keypad memmultiply", "keypad memdivide", "keypad +/-",
    "keypad clear", "keypad clearentry", "keypad binary", "keypad octal", "keypad decimal",
    "keypad hexadecimal", "left ctrl", "left shift", "left alt", "left gui", "right ctrl",
    "right shift", "right alt", "right gui", "modeswitch", "audionext", "audioprev", "audiostop",
    "audioplay", "audiomute", "mediaselect", "www", "mail", "calculator", "computer", "ac search",
    "ac home", "ac back", "ac forward", "ac stop", "ac refresh", "ac bookmarks", "brightnessdown",
    "brightnessup", "displayswitch", "kbdillumtoggle", "kbdillumdown", "kbdillumup", "eject",
    "sleep", "app1", "app2", "audiorewind", "audiofastforward", "softleft", "softright", "call",
    "endcall",
};

// Names stand here without the gamepad prefix. The count is explicit: raising it without adding a
// name leaves an empty entry, and the bare prefix would then pass as a key.
constexpr std::array<std::string_view, 21> kGamepadButtons = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
    "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2",
    "paddle3", "paddle4", "touchpad",
};

constexpr std::array<std::string_view, 6> kGamepadAxes = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger",
};

// A template because kKeys holds C strings and the other tables string views. Both compare by
// content, as name is a string view.
template <class Table>
bool contains(const Table& table, std::string_view name) {
    return std::find(table.begin(), table.end(), name) != table.end();
}

bool isSingleCharacter(std::string_view s) {
    if (s.empty()) return false;
    auto lead = static_cast<unsigned char>(s[0]);
    // The first byte gives the length of a UTF-8 character: "é" starts with 0xC3, so 2 bytes are
    // expected and it passes, while "ab" starts below 0x80, expects 1 and fails.
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return s.size() == length;
}

}  // namespace

bool isKeyName(std::string_view name) {
    std::string_view prefix = kGamepadKeyPrefix;
    // substr clamps to the end of name, so a name shorter than the prefix simply does not match.
    if (name.substr(0, prefix.size()) == prefix) return isGamepadButtonName(name.substr(prefix.size()));
    return isSingleCharacter(name) || contains(kKeys, name);
}

bool isGamepadButtonName(std::string_view name) { return contains(kGamepadButtons, name); }

bool isGamepadAxisName(std::string_view name) { return contains(kGamepadAxes, name); }

// The span points at a table with static lifetime, so callers may keep it.
std::span<const std::string_view> gamepadButtonNames() { return kGamepadButtons; }
std::span<const std::string_view> gamepadAxisNames() { return kGamepadAxes; }

}  // namespace sl
