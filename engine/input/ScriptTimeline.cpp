/*
 * Turns a JSON list of timed input events into typed actions and plays them into Input as the
 * clock passes them. parse checks everything that can be known from the text alone and gives
 * either a whole timeline or an error naming the event, never a partial one. Each event goes
 * through parseAction, which picks the one parser for its kind; the helpers report problems by
 * throwing, and parse catches. apply then walks the events in order behind a cursor, and what
 * depends on Input's state, such as a finger that is not down, becomes a logged warning instead of
 * an error. ReplayPlayer sends recorded events down the same path.
 */
#include "engine/input/ScriptTimeline.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/input/KeyNames.h"

namespace sl {
namespace {

using nlohmann::json;

// Thrown inside the parser only; parse() turns it into the error string.
struct ScriptError {
    // Holds only what went wrong; parse puts the file name and event index in front.
    std::string message;
};

// Being noreturn lets callers use a value right after the check that guards it, and lets
// mouseButton and parseAction end in a failure without a return.
[[noreturn]] void fail(const std::string& message) {
    throw ScriptError{message};
}

std::string inQuotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Refusing unknown fields makes a misspelt one an error instead of a silently ignored setting. The
// where prefix names nested fields in full, as in 'touch.phase'.
void checkFields(const json& object, std::initializer_list<std::string_view> allowed,
                 const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            fail("unknown field " + inQuotes(where + it.key()));
    }
}

// Times, pixels and g: no script needs more, and the bound keeps every value a finite float.
constexpr double kMaxMagnitude = 1e9;

double number(const json& object, const char* field, const std::string& where) {
    auto it = object.find(field);
    if (it == object.end()) fail(inQuotes(where + field) + " is missing");
    if (!it->is_number()) fail(inQuotes(where + field) + " must be a number");
    double v = it->get<double>();
    // Written as a negated <= so that NaN, for which every comparison is false, is refused too.
    if (!(std::fabs(v) <= kMaxMagnitude))
        fail(inQuotes(where + field) + " " + numberText(v) + " is beyond +-1e9");
    return v;
}

bool boolean(const json& object, const char* field, const std::string& where) {
    auto it = object.find(field);
    if (it == object.end()) fail(inQuotes(where + field) + " is missing");
    // Strict on purpose of type: 0, 1 or "true" is refused, not converted.
    if (!it->is_boolean()) fail(inQuotes(where + field) + " must be true or false");
    return it->get<bool>();
}

std::string text(const json& value, const std::string& field) {
    if (!value.is_string() || value.get<std::string>().empty())
        fail(inQuotes(field) + " must be a non-empty string");
    return value.get<std::string>();
}

// x and y come together or not at all.
std::optional<Vec2> position(const json& object, const std::string& where) {
    // With only x given in a touch, the message is that 'touch.y' is missing. Whether a position
    // is required at all is left to the caller.
    bool hasX = object.contains("x"), hasY = object.contains("y");
    if (!hasX && !hasY) return std::nullopt;
    if (hasX != hasY) fail(inQuotes(where + (hasX ? "y" : "x")) + " is missing");
    return Vec2(static_cast<float>(number(object, "x", where)),
                static_cast<float>(number(object, "y", where)));
}

// Both spellings of cancelled are read, while the recorder writes the one with two l's.
std::optional<TouchPhase> touchPhase(const std::string& name) {
    if (name == "began") return TouchPhase::Began;
    if (name == "moved") return TouchPhase::Moved;
    if (name == "stationary") return TouchPhase::Stationary;
    if (name == "ended") return TouchPhase::Ended;
    if (name == "cancelled" || name == "canceled") return TouchPhase::Canceled;
    return std::nullopt;
}

ScriptTimeline::KeyEvent parseKey(const json& e) {
    checkFields(e, {"t", "key", "down", "comment"}, "");
    std::string key = text(e["key"], "key");
    // Lowering the case lets "Space" match the table's "space". The unsigned char parameter
    // matters: tolower is undefined for negative values, which bytes of non-ASCII characters can
    // be as plain char.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!isKeyName(key)) fail("unknown key name " + inQuotes(key));
    return {key, boolean(e, "down", "")};
}

ScriptTimeline::AxisEvent parseAxis(const json& e) {
    checkFields(e, {"t", "axis", "value", "comment"}, "");
    // The name is only checked for being non-empty here; whether such an axis exists is known to
    // Input, so applyEvent finds out when the event plays.
    std::string axis = text(e["axis"], "axis");
    double value = number(e, "value", "");
    if (value < -1 || value > 1) fail("axis 'value' " + numberText(value) + " is outside -1..1");
    return {axis, static_cast<float>(value)};
}

ScriptTimeline::TouchEvent parseTouch(const json& e) {
    checkFields(e, {"t", "touch", "comment"}, "");
    // operator[] on a const json needs the key to be present. parseAction has already seen it, so
    // the parsers for each kind rely on being called from there.
    const json& touch = e["touch"];
    if (!touch.is_object()) fail("'touch' must be an object");
    checkFields(touch, {"id", "phase", "x", "y"}, "touch.");
    auto id = touch.find("id");
    if (id == touch.end()) fail("'touch.id' is missing");
    // The type test comes first, so 1.5 or "1" is refused before any conversion. The upper bound
    // of 1000000 also keeps the later get<int> in range.
    if (!id->is_number_integer() || id->get<long long>() < 0 || id->get<long long>() > 1000000)
        fail("'touch.id' must be a whole number from 0");
    if (!touch.contains("phase")) fail("'touch.phase' is missing");
    std::string phaseName = text(touch["phase"], "touch.phase");
    std::optional<TouchPhase> phase = touchPhase(phaseName);
    if (!phase) fail("unknown touch phase " + inQuotes(phaseName));
    ScriptTimeline::TouchEvent out{id->get<int>(), *phase, position(touch, "touch.")};
    // A finger that goes down or moves has to be somewhere; for the other phases the position may
    // be left out and is passed on as empty.
    if (!out.position && (*phase == TouchPhase::Began || *phase == TouchPhase::Moved))
        fail("touch phase " + inQuotes(phaseName) + " needs 'touch.x' and 'touch.y'");
    return out;
}

ScriptTimeline::AccelEvent parseAccel(const json& e) {
    checkFields(e, {"t", "accel", "comment"}, "");
    const json& a = e["accel"];
    if (!a.is_array() || a.size() != 3 ||
        !std::all_of(a.begin(), a.end(), [](const json& v) {
            // is_number guards the get, which would throw on a string or null and lose the clearer
            // message below.
            return v.is_number() && std::fabs(v.get<double>()) <= kMaxMagnitude;
        }))
        fail("'accel' must be an array of three numbers [x, y, z] in g, each within +-1e9");
    return {Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>())};
}

ScriptTimeline::ClickEvent parseClick(const json& e) {
    checkFields(e, {"t", "click", "comment"}, "");
    return {text(e["click"], "click")};
}

// Accepts a name or an index: "right" and 1 both give 1. An unknown name fails with its own
// message, while a fraction, an index out of range or another type falls through to the last one.
int mouseButton(const json& b) {
    if (b.is_number_integer()) {
        auto n = b.get<long long>();
        if (n >= 0 && n < Input::kMouseButtons) return static_cast<int>(n);
    } else if (b.is_string()) {
        std::string name = b.get<std::string>();
        if (name == "left") return 0;
        if (name == "right") return 1;
        if (name == "middle") return 2;
        fail("unknown mouse button " + inQuotes(name) + " (left, right, middle)");
    }
    fail("'mouse.button' must be left, right, middle or a number 0-4");
}

ScriptTimeline::MouseEvent parseMouse(const json& e) {
    checkFields(e, {"t", "mouse", "comment"}, "");
    const json& m = e["mouse"];
    if (!m.is_object()) fail("'mouse' must be an object");
    checkFields(m, {"x", "y", "button", "down"}, "mouse.");
    ScriptTimeline::MouseEvent out;
    out.position = position(m, "mouse.");
    bool hasButton = m.contains("button"), hasDown = m.contains("down");
    // button and down only make sense as a pair, and the message names the absent half.
    if (hasButton != hasDown)
        fail(inQuotes(hasButton ? "mouse.down" : "mouse.button") + " is missing");
    if (hasButton) {
        out.button = mouseButton(m["button"]);
        out.down = boolean(m, "down", "mouse.");
    }
    // button is tested for presence, not value, so the left button, index 0, counts as given. One
    // event may carry a position, a button or both.
    if (!out.position && !out.button) fail("'mouse' needs x and y, or button and down");
    return out;
}

ScriptTimeline::StickEvent parseStick(const json& e) {
    checkFields(e, {"t", "stick", "value", "comment"}, "");
    std::string stick = text(e["stick"], "stick");
    double value = number(e, "value", "");
    if (value < -1 || value > 1) fail("stick 'value' " + numberText(value) + " is outside -1..1");
    return {stick, static_cast<float>(value)};
}

ScriptTimeline::ScrollEvent parseScroll(const json& e) {
    checkFields(e, {"t", "scroll", "comment"}, "");
    const json& s = e["scroll"];
    if (!s.is_array() || s.size() != 2 ||
        !std::all_of(s.begin(), s.end(), [](const json& v) {
            return v.is_number() && std::fabs(v.get<double>()) <= kMaxMagnitude;
        }))
        fail("'scroll' must be an array of two numbers [x, y], each within +-1e9");
    return {Vec2(s[0].get<float>(), s[1].get<float>())};
}

ScriptTimeline::ReleaseEvent parseRelease(const json& e) {
    checkFields(e, {"t", "release", "comment"}, "");
    // The value carries no information, but false is refused because it would read as "do not
    // release" and still release everything.
    if (e["release"] != true) fail("'release' must be true");
    return {};
}

// An event must hold exactly one kind: one with both "key" and "axis" fails with "more than one
// event kind: key and axis", and one with none reaches the last line. A new kind needs an entry in
// kKinds, a branch below, a place in Action and a branch in applyEvent; listed without a branch
// here, it would be reported as no kind at all.
ScriptTimeline::Action parseAction(const json& e) {
    static constexpr const char* kKinds[] = {"key", "axis", "touch", "accel", "click", "mouse",
                                             "stick", "scroll", "release"};
    std::string found;
    for (const char* kind : kKinds) {
        if (!e.contains(kind)) continue;
        if (!found.empty()) fail("more than one event kind: " + found + " and " + kind);
        found = kind;
    }
    if (found == "key") return parseKey(e);
    if (found == "axis") return parseAxis(e);
    if (found == "touch") return parseTouch(e);
    if (found == "accel") return parseAccel(e);
    if (found == "click") return parseClick(e);
    if (found == "mouse") return parseMouse(e);
    if (found == "stick") return parseStick(e);
    if (found == "scroll") return parseScroll(e);
    if (found == "release") return parseRelease(e);
    fail("no event kind (key, axis, touch, accel, click, mouse, stick, scroll or release)");
}

}  // namespace

std::optional<ScriptTimeline> ScriptTimeline::parse(const std::string& jsonText,
                                                    const std::string& fileName,
                                                    std::string& error) {
    json root;
    if (!parseJsonText(jsonText, fileName, root, error)) return std::nullopt;
    ScriptTimeline timeline;
    timeline.fileName_ = fileName;
    std::string where = fileName + ": ";
    try {
        if (!root.is_object() || !root.contains("events"))
            fail("expected an object with an 'events' array");
        // Only "events" and "comment" may stand at the top, so a complete recording file is not
        // accepted as a script. ReplayPlayer wraps just the recorded events in a new object for
        // this reason.
        checkFields(root, {"events", "comment"}, "");
        const json& events = root["events"];
        if (!events.is_array()) fail("'events' must be an array");
        double previous = 0;
        // Before each event is read, where is set to its zero-based index, so whatever throws
        // inside is reported against the right one, as in "file: events[2]: ...".
        for (size_t i = 0; i < events.size(); ++i) {
            where = fileName + ": events[" + std::to_string(i) + "]: ";
            const json& e = events[i];
            if (!e.is_object()) fail("an event must be an object");
            double t = number(e, "t", "");
            if (t < 0) fail("'t' " + numberText(t) + " is negative");
            // Order is kept as written: an out-of-order time is a mistake in the file, not
            // something to silently reorder around.
            if (t < previous)
                fail("'t' " + numberText(t) + " is earlier than the previous event's " +
                     numberText(previous));
            // Only a smaller time is refused. Times 0, 0.5, 0.5 are valid, and the two equal
            // events play in the order written.
            previous = t;
            timeline.events_.push_back({t, parseAction(e)});
        }
    } catch (const ScriptError& e) {
        error = where + e.message;
        return std::nullopt;
    } catch (const json::exception& e) {  // a wrong type deep inside a value
        error = where + e.what();
        return std::nullopt;
    }
    return timeline;
}

std::optional<ScriptTimeline> ScriptTimeline::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the script file";
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // The path doubles as the file name in error messages and in warnings logged during play.
    return parse(content.str(), path, error);
}

void ScriptTimeline::apply(double t, Input& input,
                           const std::function<void(const std::string&)>& click) {
    // Plays all events due by t, not just one, so a long frame catches up. Tolerance aside, events
    // at 0, 0.5, 0.5 and 1 give three on apply(0.5), leaving next_ at 3, and the last on apply(1).
    // The tolerance absorbs rounding between written times and a summed clock. Since next_ only
    // grows, each event plays once.
    while (next_ < events_.size() && events_[next_].t <= t + kTimeTolerance) {
        applyEvent(next_, input, click);
        ++next_;
    }
}

void ScriptTimeline::applyEvent(size_t index, Input& input,
                                const std::function<void(const std::string&)>& click) const {
    // Gives warnings the same file and index prefix as parse errors, so a line in the log leads
    // back to the event.
    const std::string where = fileName_ + ": events[" + std::to_string(index) + "]: ";
    const Action& action = events_[index].action;
    if (auto* k = std::get_if<KeyEvent>(&action)) {
        input.setKey(k->key, k->down);
    } else if (auto* a = std::get_if<AxisEvent>(&action)) {
        // Input answers false for an axis it does not have; the event is dropped with a warning
        // and the timeline goes on.
        if (!input.setAxisOverride(a->axis, a->value))
            Log::warning(where + "no axis named " + inQuotes(a->axis));
    } else if (auto* touch = std::get_if<TouchEvent>(&action)) {
        if (!input.feedTouch(touch->id, touch->phase, touch->position))
            Log::warning(where + "finger " + std::to_string(touch->id) + " is not down");
    } else if (auto* g = std::get_if<AccelEvent>(&action)) {
        input.setAcceleration(g->g);
    } else if (auto* c = std::get_if<ClickEvent>(&action)) {
        // An empty std::function would throw when called, so a caller that passes no click handler
        // gets a warning instead.
        if (click)
            click(c->path);
        else
            Log::warning(where + "no one to click " + inQuotes(c->path));
    } else if (auto* m = std::get_if<MouseEvent>(&action)) {
        // The position goes first so that a button in the same event is pressed at the new place,
        // the order InputFeed uses for real mouse buttons.
        if (m->position) input.setMousePosition(*m->position);
        if (m->button) input.setMouseButton(*m->button, m->down);
    } else if (auto* s = std::get_if<StickEvent>(&action)) {
        input.setGamepadAxis(s->stick, s->value);
    } else if (auto* sc = std::get_if<ScrollEvent>(&action)) {
        input.addMouseScroll(sc->delta);
    } else if (std::holds_alternative<ReleaseEvent>(action)) {
        input.releaseAll();
    }
}

}  // namespace sl
