#pragma once
// The input state behaviours read each frame: touches, the accelerometer, keys, named axes and
// buttons, the mouse. Backends (SDL events, a scripted timeline) feed it; it knows no device API,
// so a port swaps the backend and nothing that reads this class.
//
// Per frame: beginFrame() → backends feed events → update(dt) → behaviours read.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace sl {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    TouchPhase phase = TouchPhase::Canceled;
    Vec2 position{0, 0};       // pixels, origin bottom-left
    Vec2 deltaPosition{0, 0};  // movement since the previous frame
    float deltaTime = 0;       // seconds between this change and the touch's previous change
    int tapCount = 0;          // 1 for a single tap, 2 for a quick second tap at the same spot
};

/// A named axis: keys drive a smoothed value, an optional gamepad stick axis a raw one; the
/// larger magnitude wins. Its positive keys also make it a button.
struct AxisDef {
    std::string name;
    std::vector<std::string> positiveKeys;
    std::vector<std::string> negativeKeys;
    std::string stick;         // gamepad axis ("leftx", "lefty", ...), empty for none
    bool invertStick = false;  // SDL sticks read +Y downwards
    float gravity = 3;         // units/s back to 0 while no key is held
    float sensitivity = 3;     // units/s towards the keys' target
    float deadZone = 0.19f;    // stick magnitudes below this read 0
    bool snap = true;          // pressing the opposite direction jumps to 0 first
};

/// One call a backend made to feed Input (a key, a finger, the mouse...), as replays record it.
struct InputFeedRecord {
    enum class Kind { Key, Stick, MousePosition, MouseButton, Scroll, Touch, Accel, AxisOverride, ReleaseAll };
    Kind kind = Kind::Key;
    std::string name;  // key, stick or axis name
    bool down = false; // key or mouse button
    int id = 0;        // finger id or mouse button
    TouchPhase phase = TouchPhase::Began;
    std::optional<Vec2> position;  // mouse or finger, pixels from the bottom left
    Vec3 vector{0, 0, 0};          // acceleration in g, or the scroll in x and y
    float value = 0;               // stick or axis override
};

/// Gamepad buttons are keys named with this prefix and SDL's button name ("gamepad a").
inline constexpr std::string_view kGamepadKeyPrefix = "gamepad ";

class Input {
  public:
    /// Defines the built-in axes "Horizontal", "Vertical" and "Brake".
    Input();

    // --- Touches (pixels, origin bottom-left)
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// The i-th touch of this frame; an empty touch (fingerId -1) when i is out of range.
    const Touch& touch(int i) const;
    const std::vector<Touch>& touches() const { return touches_; }
    /// When false, a second finger is ignored while one is down.
    bool multiTouchEnabled = true;
    /// True with a real touch device or while the mouse emulates a finger.
    bool touchSupported() const { return touchDevicePresent_ || emulateTouch_; }
    /// The left mouse button acts as finger 0 (desktop `--touch`).
    void setEmulateTouchWithMouse(bool on);
    bool emulateTouchWithMouse() const { return emulateTouch_; }

    /// Gravity in g, screen axes of a phone held in landscape: flat face-up at rest is (0,0,-1).
    Vec3 acceleration() const { return acceleration_; }

    // --- Keys, by lower-case SDL key name ("space", "left", "a", "f9", "gamepad a")
    bool getKey(std::string_view name) const;
    /// True on the frame the key went down.
    bool getKeyDown(std::string_view name) const;
    /// True on the frame the key went up.
    bool getKeyUp(std::string_view name) const;
    /// Any key, gamepad button or mouse button held.
    bool anyKey() const;
    /// Any key, gamepad button or mouse button went down this frame.
    bool anyKeyDown() const;

    // --- Named axes and buttons
    /// Smoothed value in [-1, 1] (or the script's override); 0 and a warning for unknown names.
    float getAxis(std::string_view name) const;
    /// Unsmoothed value: -1, 0 or 1 from keys, the stick after its dead zone, or the override.
    float getAxisRaw(std::string_view name) const;
    /// One of the axis's positive keys is held.
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    /// Adds or replaces a named axis.
    void defineAxis(AxisDef def);
    /// The definition of a named axis, or null.
    const AxisDef* axisDef(std::string_view name) const;

    // --- Mouse (0 left, 1 right, 2 middle, 3-4 extra)
    static constexpr int kMouseButtons = 5;
    Vec2 mousePosition() const { return mousePosition_; }
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    /// Wheel movement this frame (y > 0 away from the user).
    Vec2 mouseScrollDelta() const { return scrollDelta_; }

    /// Someone closed the window or asked to quit; stays set.
    bool quitRequested() const { return quitRequested_; }

    // --- Frame driving
    /// Clears this frame's edges and scroll, drops ended touches, marks held touches Stationary.
    void beginFrame();
    /// After the events of the frame: advances axis smoothing and the touch clock by dt.
    void update(float dt);
    /// Height used to flip top-left device coordinates.
    void setScreenHeight(int height) { screenHeight_ = height; }
    void setScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    /// Converts a top-left, y-down pixel position to the origin-bottom-left one read here.
    Vec2 fromTopLeft(float x, float y) const { return {x, static_cast<float>(screenHeight_) - y}; }

    // --- Fed by backends
    void setKey(std::string_view name, bool down);
    /// Gamepad stick or trigger by SDL name ("leftx"), in [-1, 1], y as the device reports it.
    void setGamepadAxis(std::string_view axis, float value);
    void setMousePosition(Vec2 position);
    void setMouseButton(int button, bool down);
    void addMouseScroll(Vec2 delta);
    /// Applies one touch change; false (and nothing done) for a finger that is not down.
    bool feedTouch(int fingerId, TouchPhase phase, std::optional<Vec2> position = {});
    /// A finger with this id is down (reported and not ended).
    bool hasTouch(int fingerId) const;
    void setAcceleration(Vec3 g);
    void setTouchDevicePresent(bool present) { touchDevicePresent_ = present; }
    void requestQuit() { quitRequested_ = true; }
    /// Lifts every key, button and finger (focus lost), so nothing stays stuck.
    void releaseAll();
    /// Pins an axis to `value` (no smoothing) until the next override; false for unknown axes.
    bool setAxisOverride(std::string_view name, float value);
    void clearAxisOverride(std::string_view name);

    /// Called with each feed from outside (not with the calls Input makes of itself, such as the
    /// mouse's emulated finger), so a run's input can be recorded and fed again exactly.
    std::function<void(const InputFeedRecord&)> onFeed;

    /// A finger down this soon (s) and this close (px) after the last tap's lift counts one more.
    static constexpr float kMultiTapTime = 0.3f;
    static constexpr float kMultiTapDistance = 40.0f;

  private:
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    struct Axis {
        AxisDef def;
        float value = 0;  // key-driven smoothed value
        bool heldAtFrameStart = false;
    };
    struct TouchTrack {
        Vec2 frameStart{0, 0};  // position when the frame began, for deltaPosition
        double lastChange = 0;  // touch clock of the last change, for deltaTime
        bool beganThisFrame = false;
        bool changedThisFrame = false;
        std::optional<TouchPhase> pendingEnd;  // ended in the frame it began: report next frame
    };

    // Counts nested feed calls: only the outermost one is reported to onFeed.
    struct FeedScope {
        explicit FeedScope(Input& in) : input(in), outer(in.feedDepth_++ == 0) {}
        ~FeedScope() { --input.feedDepth_; }
        void report(const InputFeedRecord& r) const {
            if (outer && input.onFeed) input.onFeed(r);
        }
        Input& input;
        bool outer;
    };
    int feedDepth_ = 0;

    const KeyState* key(std::string_view name) const;
    const Axis* findAxis(std::string_view name) const;
    float keyTarget(const Axis& axis) const;
    float stickValue(const Axis& axis) const;
    bool anyHeld(const std::vector<std::string>& keys) const;
    void warnUnknownAxis(std::string_view name) const;
    int touchIndex(int fingerId) const;
    void beginTouch(int fingerId, Vec2 position);
    void endTouch(int index, TouchPhase phase);

    std::map<std::string, KeyState, std::less<>> keys_;
    std::map<std::string, float, std::less<>> sticks_;
    std::map<std::string, float, std::less<>> overrides_;
    std::vector<Axis> axes_;
    mutable std::set<std::string, std::less<>> warnedAxes_;

    std::vector<Touch> touches_;
    std::vector<TouchTrack> tracks_;   // parallel to touches_
    std::vector<int> ignoredFingers_;  // extra fingers dropped while multi-touch is off
    double touchClock_ = 0;
    Vec2 lastTapPosition_{0, 0};
    double lastTapEnd_ = -1e9;
    int lastTapCount_ = 0;
    bool emulateTouch_ = false;
    bool touchDevicePresent_ = false;

    Vec3 acceleration_{0, 0, -1};

    Vec2 mousePosition_{0, 0};
    Vec2 scrollDelta_{0, 0};
    KeyState mouse_[kMouseButtons];

    int screenWidth_ = 800;
    int screenHeight_ = 480;
    bool quitRequested_ = false;
};

}  // namespace sl
