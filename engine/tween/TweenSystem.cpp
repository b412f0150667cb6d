/*
 * Keeps running tweens in a list and moves each one forward once per animate call. Handles carry
 * only an id and look the tween up on every call, so a handle to an ended tween finds nothing and
 * has no effect. Ending a tween just sets its done flag; the entry is removed after the pass,
 * which lets callbacks start or cancel tweens while the list is being walked.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace sl {

namespace {
// Seconds of slack for rounding when frame times are summed, used for both the delay and the
// duration.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

// ---- Handle ---------------------------------------------------------------------------------

TweenHandle& TweenHandle::setDelay(float seconds) {
    // The delay is only looked at until the tween has started; setting it later changes nothing.
    // Negative values count as no delay.
    if (auto* a = system_ ? system_->find(id_) : nullptr) a->delay = std::max(0.0f, seconds);
    return *this;
}
TweenHandle& TweenHandle::setEase(EaseType type) {
    if (auto* a = system_ ? system_->find(id_) : nullptr) {
        a->ease = type;
        // The last setEase call wins, whichever overload it was.
        a->useCurve = false;
    }
    return *this;
}
TweenHandle& TweenHandle::setEase(const Curve& curve) {
    if (auto* a = system_ ? system_->find(id_) : nullptr) {
        a->curve = curve;
        // An empty curve leaves the easing type set earlier in force.
        a->useCurve = !curve.empty();
    }
    return *this;
}
TweenHandle& TweenHandle::setOnComplete(std::function<void()> fn) {
    if (auto* a = system_ ? system_->find(id_) : nullptr) a->onComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::setUseRealTime(bool on) {
    if (auto* a = system_ ? system_->find(id_) : nullptr) a->realTime = on;
    return *this;
}
TweenHandle& TweenHandle::setFrom(Vec4 from) {
    // hasFrom keeps the first advance from overwriting this value with the current one.
    if (auto* a = system_ ? system_->find(id_) : nullptr) {
        a->from = from;
        a->hasFrom = true;
    }
    return *this;
}
void TweenHandle::cancel() {
    if (system_) system_->cancel(id_);
}
bool TweenHandle::isRunning() const { return system_ && system_->isRunning(id_); }

// ---- System ---------------------------------------------------------------------------------

TweenHandle TweenSystem::start(TweenRequest request) {
    // Each tween has its own allocation, so the reference advance holds stays valid when a
    // callback starts a tween and the vector grows.
    auto a = std::make_unique<Active>();
    // Ids begin at 1 and are not reused, so the id 0 of a default handle matches no tween.
    a->id = nextId_++;
    a->request = std::move(request);
    uint64_t id = a->id;
    tweens_.push_back(std::move(a));
    return {this, id};
}

TweenSystem::Active* TweenSystem::find(uint64_t id) {
    for (auto& a : tweens_)
        if (a->id == id && !a->done) return a.get();
    return nullptr;
}
const TweenSystem::Active* TweenSystem::find(uint64_t id) const {
    return const_cast<TweenSystem*>(this)->find(id);
}

bool TweenSystem::cancel(uint64_t id) {
    Active* a = find(id);
    if (!a) return false;
    a->done = true;
    return true;
}

int TweenSystem::cancelAll(const GameObject& owner) {
    int n = 0;
    // A destroyed owner yields a null pointer and matches no object; such tweens end through their
    // callbacks instead.
    for (auto& a : tweens_)
        if (!a->done && a->request.owner.get() == &owner) {
            a->done = true;
            ++n;
        }
    return n;
}

bool TweenSystem::isRunning(uint64_t id) const { return find(id) != nullptr; }

bool TweenSystem::isTweening(const GameObject& owner) const {
    for (auto& a : tweens_)
        if (!a->done && a->request.owner.get() == &owner) return true;
    return false;
}

size_t TweenSystem::count() const {
    // Ended tweens can still be in the list until the next sweep, so the vector's size would be
    // too high.
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](auto& a) { return !a->done; }));
}

void TweenSystem::advance(Active& a, float gameDt, float realDt) {
    float dt = a.realTime ? realDt : gameDt;
    if (!a.started) {
        // With a delay of 0.1 and frames of 0.04, the third frame leaves -0.02, so the tween
        // starts with 0.02 already elapsed instead of losing it.
        a.delay -= dt;
        // A small tolerance: delays summed from frame times should end on the frame they meet.
        if (a.delay > kTimeEpsilon) return;
        dt = std::max(0.0f, -a.delay);  // what is left of this frame after the delay
        Vec4 current{0};
        // Read even when a start value was set, because its result also tells whether the target
        // still exists.
        if (!a.request.read || !a.request.read(current)) {
            a.done = true;
            return;
        }
        if (!a.hasFrom) a.from = current;
        a.started = true;
        a.elapsed = 0;
    }
    a.elapsed += dt;
    // A duration of 0 finishes on the first advance, and the test below avoids dividing by it.
    bool finished = a.elapsed >= a.request.duration - kTimeEpsilon;
    float t = a.request.duration > 0 ? std::min(a.elapsed / a.request.duration, 1.0f) : 1.0f;
    float e = finished ? 1.0f : a.useCurve ? a.curve.evaluate(t) : ease(a.ease, t);
    Vec4 value = finished ? a.request.to : a.from + (a.request.to - a.from) * e;
    // A target lost at this point ends the tween without the completion callback.
    if (!a.request.write || !a.request.write(value)) {
        a.done = true;
        return;
    }
    if (!finished) return;
    // Marked before the callback runs, so isRunning is already false inside it and a new tween on
    // the same object can be started there.
    a.done = true;
    if (a.onComplete) {
        auto fn = std::move(a.onComplete);
        fn();
    }
}

void TweenSystem::animate(float dt) {
    float realDt = engine_.time().unscaledDeltaTime();
    // Tweens started by a callback during this pass wait for the next frame.
    size_t n = tweens_.size();
    // Indexing up to the old size, not iterating, because a push_back during the pass may
    // reallocate the vector.
    for (size_t i = 0; i < n; ++i) {
        Active* a = tweens_[i].get();
        if (!a->done) advance(*a, dt, realDt);
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Active>& a) { return a->done; });
}

}  // namespace sl
