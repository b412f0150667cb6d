#pragma once
// Scripted input for tests, demos and replays: a JSON list of timed events (keys, axes,
// touches, the accelerometer, mouse, gamepad sticks, scrolls, widget clicks, a release of
// everything) fed into Input at the game time they name.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace sl {

class ScriptTimeline {
  public:
    struct KeyEvent {
        std::string key;  // lower-case key name
        bool down = false;
    };
    struct AxisEvent {
        std::string axis;
        float value = 0;
    };
    struct TouchEvent {
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        std::optional<Vec2> position;  // pixels, origin bottom-left; kept when absent
    };
    struct AccelEvent {
        Vec3 g{0, 0, -1};
    };
    struct ClickEvent {
        std::string path;  // widget object path, resolved by the UI
    };
    struct MouseEvent {
        std::optional<Vec2> position;  // pixels, origin bottom-left
        std::optional<int> button;     // 0 left, 1 right, 2 middle
        bool down = false;
    };
    struct StickEvent {
        std::string stick;  // gamepad axis by SDL name ("leftx")
        float value = 0;
    };
    struct ScrollEvent {
        Vec2 delta{0, 0};
    };
    struct ReleaseEvent {};  // every key, button and finger lifted (focus lost)
    using Action = std::variant<KeyEvent, AxisEvent, TouchEvent, AccelEvent, ClickEvent, MouseEvent,
                                StickEvent, ScrollEvent, ReleaseEvent>;
    struct Event {
        double t = 0;  // unscaled game seconds since the run started
        Action action;
    };

    /// Events due within this much after a frame's time still apply on that frame, so summed
    /// frame times (0.02 × 25 = 0.49999…) land an event at 0.5 on the intended frame.
    static constexpr double kTimeTolerance = 1e-6;

    /// Parses a script; on failure returns nothing and sets `error` ("file: events[3]: ...").
    static std::optional<ScriptTimeline> parse(const std::string& jsonText,
                                               const std::string& fileName, std::string& error);
    /// Reads and parses a script file; the error names the path.
    static std::optional<ScriptTimeline> load(const std::string& path, std::string& error);

    /// Applies, in order, every event not applied yet whose time is <= t; `click` gets the
    /// widget path of click events.
    void apply(double t, Input& input, const std::function<void(const std::string&)>& click);
    /// Every event has been applied.
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<Event>& events() const { return events_; }
    const std::string& fileName() const { return fileName_; }

  private:
    void applyEvent(size_t index, Input& input,
                    const std::function<void(const std::string&)>& click) const;

    std::string fileName_;
    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace sl
