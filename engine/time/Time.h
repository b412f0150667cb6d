#pragma once
// Frame time, game time under a time scale, and the fixed physics step driven by an accumulator.
#include <cstdint>
#include <optional>

namespace sl {

class Time {
public:
    /// Scaled seconds of this frame; the physics step length while a physics step runs.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Frame seconds before the time scale.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Game seconds since start (scaled); the step's time while a physics step runs.
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    /// Seconds since start before the time scale.
    double unscaledTime() const { return unscaledTime_; }
    /// Wall-clock seconds since start; equals unscaledTime() in fixed-frame (scripted) runs.
    double realtimeSinceStartup() const { return realTime_; }
    /// The wall clock in seconds since 1970 UTC, what date rules read (first launch, daily
    /// bonus, real-time cool-downs): the system's, or a fixed start plus the run's real time.
    double utcNow() const;
    /// Fixes the wall clock at `secondsSince1970` for the start of the run (--utc); it then
    /// advances with realtimeSinceStartup(), so a scripted run sees the same dates every time.
    void setUtcStart(std::optional<double> secondsSince1970) { utcStart_ = secondsSince1970; }
    bool utcFixed() const { return utcStart_.has_value(); }
    std::optional<double> utcStart() const { return utcStart_; }
    /// Game time of the physics steps taken so far.
    double fixedTime() const { return fixedTime_; }

    float timeScale() const { return timeScale_; }
    /// 0 stops physics steps and game-time waits; frames and real-time waits go on.
    void setTimeScale(float scale);
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// Length of one physics step in game seconds (default 0.02), changeable at run time.
    void setFixedDeltaTime(float seconds);
    int maxStepsPerFrame() const { return maxStepsPerFrame_; }
    void setMaxStepsPerFrame(int steps) { maxStepsPerFrame_ = steps < 1 ? 1 : steps; }

    int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Driven by the engine's frame loop.
    /// Starts a frame that lasted `unscaledDt` seconds; `realNow` is the wall clock.
    void beginFrame(float unscaledDt, double realNow);
    /// Physics steps due this frame from the accumulator, capped at maxStepsPerFrame.
    int takeStepsDue();
    /// Brackets one physics step so deltaTime()/time() read the step's values.
    void beginFixedStep();
    void endFixedStep();

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double realTime_ = 0;
    double fixedTime_ = 0;
    double accumulator_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    int maxStepsPerFrame_ = 8;
    int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    std::optional<double> utcStart_;
};

}  // namespace sl
