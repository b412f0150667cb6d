#include "engine/time/Time.h"

#include <chrono>
#include <cmath>

namespace sl {

double Time::utcNow() const {
    if (utcStart_) return *utcStart_ + realTime_;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Time::setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

void Time::setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds < 1e-5f ? 1e-5f : seconds; }

void Time::beginFrame(float unscaledDt, double realNow) {
    unscaledDeltaTime_ = unscaledDt;
    deltaTime_ = unscaledDt * timeScale_;
    unscaledTime_ += unscaledDt;
    time_ += deltaTime_;
    realTime_ = realNow;
    accumulator_ += double(deltaTime_);
    ++frameCount_;
}

int Time::takeStepsDue() {
    // A small tolerance keeps a frame time equal to the step from alternating 0 and 2 steps
    // through rounding.
    const double step = fixedDeltaTime_;
    const double eps = step * 1e-6;
    int steps = int(std::floor((accumulator_ + eps) / step));
    if (steps > maxStepsPerFrame_) {
        // Too far behind: drop the backlog rather than spiral into ever longer frames.
        steps = maxStepsPerFrame_;
        accumulator_ = 0;
    } else {
        accumulator_ -= steps * step;
        if (accumulator_ < 0) accumulator_ = 0;
    }
    return steps;
}

void Time::beginFixedStep() { inFixedStep_ = true; }

void Time::endFixedStep() {
    inFixedStep_ = false;
    fixedTime_ += fixedDeltaTime_;
}

}  // namespace sl
