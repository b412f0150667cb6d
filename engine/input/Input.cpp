/*
 * Turns raw input events into state that stays steady while a frame's readers look at it. Feed
 * calls open a FeedScope, report themselves to onFeed if they are the outermost one, then change
 * the key, stick, mouse or touch state. beginFrame must run before the frame's feeds, because it
 * clears the one-frame edges and retires ended touches; update runs after them, moving the
 * smoothed axis values and the touch clock. Queries then combine this state: an axis override
 * comes first, otherwise the stronger of keys and stick. touches_ and tracks_ are parallel and
 * must be changed together.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"

namespace sl {
namespace {

std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

float moveTowards(float value, float target, float maxStep) {
    // Landing exactly on the target once it is within one step prevents overshoot and jitter
    // around it. With steps of 0.3 towards 1, the value goes 0.3, 0.6, 0.9, 1.
    if (std::fabs(target - value) <= maxStep) return target;
    return value + (target > value ? maxStep : -maxStep);
}

bool isEnd(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// Key axes keep their smoothed value; a stick is read as is, so the larger magnitude wins
// (the way a keyboard and a pad bound to the same axis share it).
float larger(float a, float b) {
    // On a tie the first argument wins, so keys at 1 against a stick at -1 give 1.
    return std::fabs(b) > std::fabs(a) ? b : a;
}

}  // namespace

Input::Input() {
    // The prefix keeps pad buttons apart from keyboard keys: "gamepad a" brakes, while plain "a"
    // steers left.
    const std::string pad(kGamepadKeyPrefix);
    AxisDef horizontal;
    horizontal.name = "Horizontal";
    horizontal.positiveKeys = {"right", "d", pad + "dpright"};
    horizontal.negativeKeys = {"left", "a", pad + "dpleft"};
    horizontal.stick = "leftx";
    defineAxis(horizontal);

    AxisDef vertical;
    vertical.name = "Vertical";
    vertical.positiveKeys = {"up", "w", pad + "dpup"};
    vertical.negativeKeys = {"down", "s", pad + "dpdown"};
    vertical.stick = "lefty";
    vertical.invertStick = true;
    defineAxis(vertical);

    AxisDef brake;
    brake.name = "Brake";
    brake.positiveKeys = {"space", pad + "a"};
    defineAxis(brake);
}

const Touch& Input::touch(int i) const {
    // Static, so the reference returned for a bad index stays valid. A reference into touches_
    // lasts only until the touch list next changes.
    static const Touch kNone;
    if (i < 0 || i >= touchCount()) return kNone;
    return touches_[i];
}

void Input::setEmulateTouchWithMouse(bool on) {
    // Once emulation is off, releasing the mouse button no longer feeds an end, so a finger still
    // down would stay down; it is canceled here instead.
    if (!on && emulateTouch_ && mouse_[0].held) feedTouch(0, TouchPhase::Canceled);
    emulateTouch_ = on;
}

// --- Keys

const Input::KeyState* Input::key(std::string_view name) const {
    // Names are stored and looked up in lower case, so "Space" and "space" are one key. A key that
    // was never fed has no entry and reads as not held.
    auto it = keys_.find(lowerCase(name));
    return it == keys_.end() ? nullptr : &it->second;
}

bool Input::getKey(std::string_view name) const {
    const KeyState* k = key(name);
    return k && k->held;
}

bool Input::getKeyDown(std::string_view name) const {
    const KeyState* k = key(name);
    return k && k->down;
}

bool Input::getKeyUp(std::string_view name) const {
    const KeyState* k = key(name);
    return k && k->up;
}

bool Input::anyKey() const {
    for (auto& [name, k] : keys_)
        if (k.held) return true;
    for (const KeyState& m : mouse_)
        if (m.held) return true;
    return false;
}

bool Input::anyKeyDown() const {
    for (auto& [name, k] : keys_)
        if (k.down) return true;
    for (const KeyState& m : mouse_)
        if (m.down) return true;
    return false;
}

void Input::setKey(std::string_view name, bool down) {
    if (name.empty()) return;
    FeedScope scope(*this);
    InputFeedRecord fed;
    fed.kind = InputFeedRecord::Kind::Key;
    fed.name = std::string(name);
    fed.down = down;
    scope.report(fed);
    KeyState& k = keys_[lowerCase(name)];
    // Edges are set only on a change, so a repeated down for a held key is no new press. A key
    // pressed and released within one frame shows both edges with held false.
    if (down && !k.held) k.down = true;
    if (!down && k.held) k.up = true;
    k.held = down;
}

// --- Axes and buttons

void Input::defineAxis(AxisDef def) {
    // anyHeld looks these names up as they are, without lowering them, so they must already match
    // the spelling used in keys_.
    for (auto& keys : {&def.positiveKeys, &def.negativeKeys})
        for (std::string& k : *keys) k = lowerCase(k);
    for (Axis& a : axes_) {
        if (a.def.name == def.name) {
            // Replacing an axis also resets its smoothed value and its heldAtFrameStart flag, as a
            // new Axis is built around the definition.
            a = Axis{std::move(def)};
            return;
        }
    }
    axes_.push_back(Axis{std::move(def)});
}

const AxisDef* Input::axisDef(std::string_view name) const {
    const Axis* a = findAxis(name);
    return a ? &a->def : nullptr;
}

const Input::Axis* Input::findAxis(std::string_view name) const {
    for (const Axis& a : axes_)
        if (a.def.name == name) return &a;
    return nullptr;
}

void Input::warnUnknownAxis(std::string_view name) const {
    // insert reports true only for a new name, so a query repeated every frame logs one warning
    // per name.
    if (warnedAxes_.insert(std::string(name)).second)
        Log::warning("input: no axis or button named '" + std::string(name) + "'");
}

bool Input::anyHeld(const std::vector<std::string>& keys) const {
    for (const std::string& k : keys) {
        auto it = keys_.find(k);
        if (it != keys_.end() && it->second.held) return true;
    }
    return false;
}

float Input::keyTarget(const Axis& axis) const {
    // Opposite keys held together cancel to 0, which update treats like no key at all: the value
    // falls back at the gravity rate.
    return (anyHeld(axis.def.positiveKeys) ? 1.0f : 0.0f) -
           (anyHeld(axis.def.negativeKeys) ? 1.0f : 0.0f);
}

float Input::stickValue(const Axis& axis) const {
    if (axis.def.stick.empty()) return 0;
    auto it = sticks_.find(axis.def.stick);
    if (it == sticks_.end()) return 0;
    float v = axis.def.invertStick ? -it->second : it->second;
    float magnitude = std::fabs(v);
    float dead = axis.def.deadZone;
    // A dead zone of 1 or more would make the divisor below zero or negative, so such an axis
    // reads 0.
    if (magnitude <= dead || dead >= 1) return 0;
    // Rescaled past the dead zone so the value starts at 0 instead of jumping to 0.19.
    float scaled = std::min(1.0f, (magnitude - dead) / (1 - dead));
    return v < 0 ? -scaled : scaled;
}

float Input::getAxis(std::string_view name) const {
    if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
    const Axis* axis = findAxis(name);
    if (!axis) {
        warnUnknownAxis(name);
        return 0;
    }
    return larger(axis->value, stickValue(*axis));
}

float Input::getAxisRaw(std::string_view name) const {
    if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
    const Axis* axis = findAxis(name);
    if (!axis) {
        warnUnknownAxis(name);
        return 0;
    }
    return larger(keyTarget(*axis), stickValue(*axis));
}

bool Input::getButton(std::string_view name) const {
    const Axis* axis = findAxis(name);
    if (!axis) {
        warnUnknownAxis(name);
        return false;
    }
    // Buttons look at the positive keys only; neither a stick nor an axis override presses them.
    return anyHeld(axis->def.positiveKeys);
}

bool Input::getButtonDown(std::string_view name) const {
    const Axis* axis = findAxis(name);
    if (!axis) {
        warnUnknownAxis(name);
        return false;
    }
    // A second bound key pressed while the first is held is no new press of the button.
    if (axis->heldAtFrameStart) return false;
    for (const std::string& k : axis->def.positiveKeys)
        if (getKeyDown(k)) return true;
    return false;
}

bool Input::getButtonUp(std::string_view name) const {
    const Axis* axis = findAxis(name);
    if (!axis) {
        warnUnknownAxis(name);
        return false;
    }
    // The button is up only when its last key is let go: with space and "gamepad a" both held,
    // releasing space alone reports nothing.
    if (anyHeld(axis->def.positiveKeys)) return false;
    for (const std::string& k : axis->def.positiveKeys)
        if (getKeyUp(k)) return true;
    return false;
}

bool Input::setAxisOverride(std::string_view name, float value) {
    // Unknown axes are turned away before the report, so they leave no feed record.
    if (!findAxis(name)) return false;
    FeedScope scope(*this);
    InputFeedRecord fed;
    fed.kind = InputFeedRecord::Kind::AxisOverride;
    fed.name = std::string(name);
    fed.value = value;
    scope.report(fed);
    auto it = overrides_.find(name);
    if (it == overrides_.end()) it = overrides_.emplace(std::string(name), 0.0f).first;
    // The clamp applies to the stored value only; the record above carries the value as it was
    // passed in.
    it->second = std::clamp(value, -1.0f, 1.0f);
    return true;
}

void Input::clearAxisOverride(std::string_view name) {
    if (auto it = overrides_.find(name); it != overrides_.end()) overrides_.erase(it);
}

void Input::setGamepadAxis(std::string_view axis, float value) {
    FeedScope scope(*this);
    InputFeedRecord fed;
    fed.kind = InputFeedRecord::Kind::Stick;
    fed.name = std::string(axis);
    fed.value = value;
    scope.report(fed);
    auto it = sticks_.find(axis);
    if (it == sticks_.end()) it = sticks_.emplace(std::string(axis), 0.0f).first;
    it->second = std::clamp(value, -1.0f, 1.0f);
}

// --- Mouse

bool Input::getMouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && mouse_[button].held;
}

bool Input::getMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && mouse_[button].down;
}

bool Input::getMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && mouse_[button].up;
}

void Input::setMousePosition(Vec2 position) {
    FeedScope scope(*this);
    InputFeedRecord fed;
    fed.kind = InputFeedRecord::Kind::MousePosition;
    fed.position = position;
    scope.report(fed);
    mousePosition_ = position;
    // The scope is still open, so this nested feed is not reported; replaying the mouse move
    // produces the finger move again. hasTouch covers a finger canceled, or never begun, while the
    // button is held.
    if (emulateTouch_ && mouse_[0].held && hasTouch(0)) feedTouch(0, TouchPhase::Moved, position);
}

void Input::setMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtons) return;
    FeedScope scope(*this);
    InputFeedRecord fed;
    fed.kind = InputFeedRecord::Kind::MouseButton;
    fed.down = down;
    fed.id = button;
    scope.report(fed);
    KeyState& m = mouse_[button];
    // A call that changes nothing sets no edge. releaseAll depends on this when it lifts all
    // buttons, including those that were not held.
    if (down == m.held) return;
    m.held = down;
    (down ? m.down : m.up) = true;
    if (emulateTouch_ && button == 0) {
        if (down)
            feedTouch(0, TouchPhase::Began, mousePosition_);
        else
            feedTouch(0, TouchPhase::Ended, mousePosition_);
    }
}

// --- Touches

int Input::touchIndex(int fingerId) const {
    for (size_t i = 0; i < touches_.size(); ++i)
        if (touches_[i].fingerId == fingerId && !isEnd(touches_[i].phase) && !tracks_[i].pendingEnd)
            return static_cast<int>(i);
    return -1;
}

bool Input::hasTouch(int fingerId) const {
    return touchIndex(fingerId) >= 0;
}

void Input::beginTouch(int fingerId, Vec2 position) {
    int existing = touchIndex(fingerId);
    if (existing < 0 && !multiTouchEnabled) {
        for (size_t i = 0; i < touches_.size(); ++i) {
            // True only if entry i is itself the live touch of its finger, so touches that have
            // ended do not block a new one.
            if (touchIndex(touches_[i].fingerId) == static_cast<int>(i)) {
                // Remembered so that feedTouch can accept this finger's later moves and its end
                // without treating it as unknown.
                ignoredFingers_.push_back(fingerId);
                return;
            }
        }
    }
    Touch t;
    t.fingerId = fingerId;
    t.phase = TouchPhase::Began;
    t.position = position;
    bool nearLastTap = glm::length(position - lastTapPosition_) <= kMultiTapDistance;
    // Time runs from the last lift to this landing. After a single tap lifted at 2.0 s, landing at
    // 2.2 s within 40 pixels gives 2; landing at 2.4 s starts again at 1.
    t.tapCount = touchClock_ - lastTapEnd_ <= kMultiTapTime && nearLastTap ? lastTapCount_ + 1 : 1;
    TouchTrack track;
    track.frameStart = position;
    track.lastChange = touchClock_;
    track.beganThisFrame = true;
    track.changedThisFrame = true;
    // A second began for a finger that is down restarts it (scripts may do this).
    if (existing >= 0) {
        touches_[existing] = t;
        tracks_[existing] = track;
    } else {
        touches_.push_back(t);
        tracks_.push_back(track);
    }
}

void Input::endTouch(int index, TouchPhase phase) {
    Touch& t = touches_[index];
    TouchTrack& track = tracks_[index];
    // A tap that begins and ends within one frame still shows Began first, so every reader
    // sees the finger come down; the end is reported on the next frame.
    if (track.beganThisFrame)
        track.pendingEnd = phase;
    else
        t.phase = phase;
    // The tap is noted at once, even if its end is shown a frame later. A canceled touch breaks
    // the series, so the next one counts as 1.
    if (phase == TouchPhase::Ended) {
        lastTapEnd_ = touchClock_;
        lastTapPosition_ = t.position;
        lastTapCount_ = t.tapCount;
    } else {
        lastTapEnd_ = -1e9;
        lastTapCount_ = 0;
    }
}

bool Input::feedTouch(int fingerId, TouchPhase phase, std::optional<Vec2> position) {
    FeedScope scope(*this);
    InputFeedRecord fed;
    fed.kind = InputFeedRecord::Kind::Touch;
    fed.id = fingerId;
    fed.phase = phase;
    fed.position = position;
    scope.report(fed);
    if (phase == TouchPhase::Began) {
        // A finger cannot land without a place, whereas later phases may omit the position and
        // keep the last one.
        if (!position) return false;
        beginTouch(fingerId, *position);
        return true;
    }
    int index = touchIndex(fingerId);
    if (index < 0) {
        auto ignored = std::find(ignoredFingers_.begin(), ignoredFingers_.end(), fingerId);
        if (ignored == ignoredFingers_.end()) return false;
        // The ignored finger is forgotten once it lifts, so its next Began is judged afresh.
        if (isEnd(phase)) ignoredFingers_.erase(ignored);
        return true;
    }
    if (phase == TouchPhase::Stationary) return true;
    Touch& t = touches_[index];
    TouchTrack& track = tracks_[index];
    if (position) {
        t.position = *position;
        // Measured from the start of the frame, not from the previous event: moves from 10 to 14
        // and then 20 within one frame give 10, not 6.
        t.deltaPosition = *position - track.frameStart;
    }
    // Several changes in one frame share one deltaTime: the gap since an earlier frame.
    if (!track.changedThisFrame) {
        // The clock advances only in update, so events of one frame share one time. Changes in two
        // successive frames are apart by the dt passed between them.
        t.deltaTime = static_cast<float>(touchClock_ - track.lastChange);
        track.lastChange = touchClock_;
        track.changedThisFrame = true;
    }
    // A touch that began this frame keeps the phase Began even if it also moved; only its position
    // and delta change.
    if (isEnd(phase))
        endTouch(index, phase);
    else if (!track.beganThisFrame)
        t.phase = TouchPhase::Moved;
    return true;
}

void Input::addMouseScroll(Vec2 delta) {
    FeedScope scope(*this);
    InputFeedRecord fed;
    fed.kind = InputFeedRecord::Kind::Scroll;
    fed.vector = Vec3(delta, 0);
    scope.report(fed);
    // Several wheel events in one frame add up, until beginFrame sets the sum back to zero.
    scrollDelta_ += delta;
}

void Input::setAcceleration(Vec3 g) {
    FeedScope scope(*this);
    InputFeedRecord fed;
    fed.kind = InputFeedRecord::Kind::Accel;
    fed.vector = g;
    scope.report(fed);
    acceleration_ = g;
}

void Input::releaseAll() {
    // Held open for the whole call, so the nested touch and mouse feeds go unreported and a
    // recording contains a single ReleaseAll.
    FeedScope scope(*this);
    InputFeedRecord fed;
    fed.kind = InputFeedRecord::Kind::ReleaseAll;
    scope.report(fed);
    for (auto& [name, k] : keys_) {
        // Only keys that were held get an up edge. Smoothed axis values are not reset here; they
        // return to 0 through update.
        if (k.held) k.up = true;
        k.held = false;
    }
    // Fingers first, so the mouse's emulated finger reads Canceled rather than Ended.
    for (size_t i = 0; i < touches_.size(); ++i)
        if (touchIndex(touches_[i].fingerId) == static_cast<int>(i))
            feedTouch(touches_[i].fingerId, TouchPhase::Canceled);
    for (int b = 0; b < kMouseButtons; ++b) setMouseButton(b, false);
    ignoredFingers_.clear();
    for (auto& [name, v] : sticks_) v = 0;
}

// --- Frame driving

void Input::setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void Input::beginFrame() {
    for (auto& [name, k] : keys_) k.down = k.up = false;
    for (KeyState& m : mouse_) m.down = m.up = false;
    scrollDelta_ = Vec2(0, 0);
    // Must run before the frame's events: here the held flags still describe the end of the
    // previous frame, which getButtonDown compares against.
    for (Axis& a : axes_) a.heldAtFrameStart = anyHeld(a.def.positiveKeys);

    // Compacts both vectors in place with one shared index, which keeps them parallel. kept never
    // passes i, so no entry is overwritten before it is read.
    size_t kept = 0;
    for (size_t i = 0; i < touches_.size(); ++i) {
        if (isEnd(touches_[i].phase)) continue;  // reported once, now gone
        Touch t = touches_[i];
        TouchTrack track = tracks_[i];
        // For a tap within frame 1, readers see Began in frame 1 and Ended in frame 2, and the
        // touch is dropped at the start of frame 3.
        t.phase = track.pendingEnd ? *track.pendingEnd : TouchPhase::Stationary;
        t.deltaPosition = Vec2(0, 0);
        // New baseline for this frame's deltaPosition; without it movement would add up over the
        // whole touch.
        track.frameStart = t.position;
        track.beganThisFrame = false;
        track.changedThisFrame = false;
        track.pendingEnd.reset();
        touches_[kept] = t;
        tracks_[kept] = track;
        ++kept;
    }
    touches_.resize(kept);
    tracks_.resize(kept);
}

void Input::update(float dt) {
    touchClock_ += dt;
    for (Axis& a : axes_) {
        float target = keyTarget(a);
        // The exact comparison works because keyTarget yields only -1, 0 or 1.
        if (target == 0) {
            a.value = moveTowards(a.value, 0, a.def.gravity * dt);
            continue;
        }
        // A negative product means the keys now pull the other way. From 0.8 with target -1,
        // sensitivity 3 and dt 0.1, snapping gives 0 and then -0.3; without it the value would be
        // 0.5.
        if (a.def.snap && a.value * target < 0) a.value = 0;
        a.value = moveTowards(a.value, target, a.def.sensitivity * dt);
    }
}

}  // namespace sl
