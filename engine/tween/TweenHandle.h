#pragma once
// A running tween, returned by the Tween functions, with chainable settings:
//   Tween::scale(go, {1, 1, 1}, 0.3f).setDelay(0.1f).setEase(EaseType::OutBack)
//       .setOnComplete([this] { ShowButtons(); });
// An empty handle (no tween system, or the tween already ended) ignores every call.
#include <cstdint>
#include <functional>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/tween/Easing.h"

namespace sl {

class TweenSystem;

class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenSystem* system, uint64_t id) : system_(system), id_(id) {}

    /// Seconds to wait before starting; the start value is read when the wait ends.
    TweenHandle& setDelay(float seconds);
    TweenHandle& setEase(EaseType type);
    /// Eases by a curve over 0..1 instead of an easing type.
    TweenHandle& setEase(const Curve& curve);
    /// Called once, after the last value is applied (not when cancelled).
    TweenHandle& setOnComplete(std::function<void()> fn);
    /// Runs on real time, so it goes on at time scale 0.
    TweenHandle& setUseRealTime(bool on = true);
    /// Starts from this value instead of the current one (x of a float tween).
    TweenHandle& setFrom(Vec4 from);
    TweenHandle& setFrom(float from) { return setFrom(Vec4(from, 0, 0, 0)); }
    TweenHandle& setFrom(Vec3 from) { return setFrom(Vec4(from, 0)); }

    /// Stops it where it is, without the completion callback.
    void cancel();
    bool isRunning() const;
    uint64_t id() const { return id_; }
    explicit operator bool() const { return isRunning(); }

private:
    TweenSystem* system_ = nullptr;
    uint64_t id_ = 0;
};

}  // namespace sl
