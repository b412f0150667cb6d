#pragma once
// The running state of one animator over a shared controller: parameter values, the current
// state and an optional transition to the next, advanced by update(dt). Each update leaves the
// clips to sample with their weights, the events passed, the blended root motion and the curve
// parameters; writing poses and calling handlers is the caller's job (see Animator).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace sl {

struct AnimatorStateInfo {
    std::string name;          // empty when there is no such state (no controller, no transition)
    float normalizedTime = 0;  // unwrapped: the integer part counts completed loops
    float length = 0;          // seconds of one pass at the state's speed
    bool loop = false;
    bool isName(std::string_view n) const { return !name.empty() && name == n; }
};

struct ClipSample {
    const AnimationClip* clip = nullptr;  // null: the rest pose (a state whose clip is missing)
    float time = 0;    // clip seconds
    float weight = 0;  // weights of one update add up to 1
};

class AnimatorStateMachine {
public:
    explicit AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController* controller() const { return controller_.get(); }

    // Parameters. Unknown names and wrong types log a warning once and change nothing.
    void setFloat(std::string_view name, float value);
    /// Moves the float toward `value` by exponential smoothing with time constant `dampTime`
    /// over `deltaTime` seconds: x += (value - x) * (1 - exp(-deltaTime / dampTime)).
    void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
    /// A float parameter, or a curve parameter exported by the playing clips; 0 if unknown.
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition that tests it fires (or resetTrigger).
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getTrigger(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    /// Jumps to a state at once (cancelling any transition); false when there is no such state.
    bool play(std::string_view state, float normalizedTime = 0);
    /// Cross-fades to a state over `normalizedDuration` of the current state's length.
    bool crossFade(std::string_view state, float normalizedDuration, float normalizedOffset = 0);

    /// Advances by `dt` seconds: times, transitions, then samples, events, root motion, curves.
    void update(float dt);

    bool isInTransition() const { return next_.state >= 0; }
    /// 0..1 progress of the running transition (0 when none).
    float transitionProgress() const;
    AnimatorStateInfo currentStateInfo() const { return info(current_); }
    /// The destination of the running transition (empty name when none).
    AnimatorStateInfo nextStateInfo() const { return info(next_); }

    // Results of the last update.
    const std::vector<ClipSample>& samples() const { return samples_; }
    const std::vector<const ClipEvent*>& firedEvents() const { return events_; }
    /// Root motion of the last update in the root's frame at its start.
    const RootMotionDelta& rootMotion() const { return rootMotion_; }

private:
    struct Param {
        std::string name;
        ParameterType type;
        float value;
        bool curveDriven;  // written by clip curves each update
    };
    struct Instance {
        int state = -1;
        double time = 0;      // unwrapped normalised time
        double previous = 0;  // before the last advance
        bool fresh = true;    // not advanced since it was entered: events at its start time fire
    };
    struct Weighted {
        const AnimationClip* clip;
        float weight;
    };

    Param* param(std::string_view name, ParameterType type, const char* op);
    const Param* findParam(std::string_view name) const;
    void warnOnce(const std::string& message) const;

    std::vector<Weighted> stateClips(int state) const;
    float stateLength(int state) const;  // seconds per pass, speed included
    bool stateLoops(int state) const;
    AnimatorStateInfo info(const Instance& inst) const;
    void enter(Instance& inst, int state, float normalizedTime);
    void advance(Instance& inst, float dt);
    const TransitionDef* pickTransition() const;
    bool conditionsHold(const TransitionDef& t) const;
    bool exitTimeReached(const TransitionDef& t) const;
    void startTransition(int to, float durationSeconds, float offset);
    // motion: events and root motion of the time just passed; otherwise the pose samples.
    void collect(const Instance& inst, float weight, bool motion);
    void updateCurves();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Param> params_;
    Instance current_, next_;
    float transitionElapsed_ = 0, transitionDuration_ = 0;

    std::vector<ClipSample> samples_;
    std::vector<const ClipEvent*> events_;
    RootMotionDelta rootMotion_;
    Vec4 rootRotationSum_{0};
    float rootRotationWeight_ = 0;
    std::unordered_map<const AnimationClip*, std::vector<int>> curveSlots_;  // curve index -> param
    mutable std::unordered_set<std::string> warned_;
};

}  // namespace sl
