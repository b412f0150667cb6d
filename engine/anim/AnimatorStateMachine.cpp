/*
 * Runs one controller: it holds parameter values, the current state and, during a fade, the state
 * being faded in. Each update advances time, gathers events and root motion over the time passed,
 * may start one transition, then samples the pose of the resulting states. Curves are evaluated
 * last from those samples, so transitions and blends see curve values from the previous update.
 * State time is counted in passes, where 1 is one full play. Calls by name with an unknown name
 * are ignored, some with a single warning.
 */
#include "engine/anim/AnimatorStateMachine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace sl {

// Declared parameters are copied first and in order, so indices stored in the controller also fit
// params_. Curve parameters may only be appended after them.
AnimatorStateMachine::AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    if (!controller_) return;
    for (const ParameterDef& p : controller_->parameters)
        params_.push_back({p.name, p.type, p.defaultValue, false});
    // Every curve of every clip becomes a float parameter written by the playing clips. A
    // declared float of the same name is taken over; a bool or trigger of that name is not.
    for (const AnimationClip* clip : controller_->clips()) {
        // Runs parallel to the clip's curves: entry k is the parameter written by curve k. An
        // ignored curve still gets -1, otherwise later curves would write to the wrong parameter.
        std::vector<int>& slots = curveSlots_[clip];
        for (const ClipCurve& c : clip->curves) {
            auto it = std::find_if(params_.begin(), params_.end(), [&](const Param& p) { return p.name == c.name; });
            if (it == params_.end()) {
                params_.push_back({c.name, ParameterType::Float, 0, true});
                // push_back may move the array, so the iterator is taken again.
                it = params_.end() - 1;
            } else if (it->type != ParameterType::Float) {
                warnOnce("animator '" + controller_->name + "': curve '" + c.name + "' of clip '" + clip->name +
                         "' matches a parameter that is not a float; the curve is ignored");
                slots.push_back(-1);
                continue;
            }
            // From here on the setters refuse this parameter, since a value set by hand would be
            // overwritten at the end of each update.
            it->curveDriven = true;
            slots.push_back(int(it - params_.begin()));
        }
    }
    if (!controller_->states.empty()) enter(current_, controller_->defaultState, 0);
}

// ---- Parameters ------------------------------------------------------------------------------

void AnimatorStateMachine::warnOnce(const std::string& message) const {
    // The message text is the key, so the same fault on another name is still reported once.
    if (warned_.insert(message).second) Log::warning(message);
}

const AnimatorStateMachine::Param* AnimatorStateMachine::findParam(std::string_view name) const {
    for (const Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

// The gate for all setters: it returns null, after a warning, when the name is unknown, has
// another type or is written by curves.
AnimatorStateMachine::Param* AnimatorStateMachine::param(std::string_view name, ParameterType type,
                                                         const char* op) {
    std::string owner = controller_ ? controller_->name : std::string("(no controller)");
    auto* p = const_cast<Param*>(findParam(name));
    if (!p) {
        warnOnce("animator '" + owner + "': " + op + ": no parameter '" + std::string(name) + "'");
        return nullptr;
    }
    if (p->type != type) {
        warnOnce("animator '" + owner + "': " + op + ": parameter '" + std::string(name) + "' has another type");
        return nullptr;
    }
    if (p->curveDriven) {
        warnOnce("animator '" + owner + "': " + op + ": parameter '" + std::string(name) +
                 "' is driven by clip curves");
        return nullptr;
    }
    return p;
}

void AnimatorStateMachine::setFloat(std::string_view name, float value) {
    if (Param* p = param(name, ParameterType::Float, "setFloat")) p->value = value;
}

void AnimatorStateMachine::setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    Param* p = param(name, ParameterType::Float, "setFloat");
    if (!p) return;
    if (dampTime <= 0) {
        p->value = value;
        return;
    }
    // With a value of 0, a target of 10 and both times 0.1, the factor is 1 - exp(-1), about
    // 0.632, giving 6.32. A negative deltaTime counts as 0 and leaves the value unchanged.
    float dt = std::max(deltaTime, 0.0f);
    p->value += (value - p->value) * (1.0f - std::exp(-dt / dampTime));
}

// The type is not checked, so a bool or trigger reads as 0 or 1.
float AnimatorStateMachine::getFloat(std::string_view name) const {
    const Param* p = findParam(name);
    if (!p) {
        warnOnce("animator '" + (controller_ ? controller_->name : std::string()) + "': getFloat: no parameter '" +
                 std::string(name) + "'");
        return 0;
    }
    return p->value;
}

void AnimatorStateMachine::setBool(std::string_view name, bool value) {
    if (Param* p = param(name, ParameterType::Bool, "setBool")) p->value = value ? 1.0f : 0.0f;
}

// Unlike getFloat, an unknown name or another type gives false without a warning.
bool AnimatorStateMachine::getBool(std::string_view name) const {
    const Param* p = findParam(name);
    return p && p->type == ParameterType::Bool && p->value != 0;
}

void AnimatorStateMachine::setTrigger(std::string_view name) {
    if (Param* p = param(name, ParameterType::Trigger, "setTrigger")) p->value = 1;
}

void AnimatorStateMachine::resetTrigger(std::string_view name) {
    if (Param* p = param(name, ParameterType::Trigger, "resetTrigger")) p->value = 0;
}

// Looking at a trigger does not consume it; only a taken transition or resetTrigger clears it.
bool AnimatorStateMachine::getTrigger(std::string_view name) const {
    const Param* p = findParam(name);
    return p && p->type == ParameterType::Trigger && p->value != 0;
}

bool AnimatorStateMachine::hasParameter(std::string_view name) const { return findParam(name) != nullptr; }

// ---- States ----------------------------------------------------------------------------------

std::vector<AnimatorStateMachine::Weighted> AnimatorStateMachine::stateClips(int state) const {
    const StateDef& s = controller_->states[size_t(state)];
    if (!s.isBlend()) return {{s.clip.get(), 1.0f}};
    const std::vector<BlendChild>& b = s.blend;
    // Returned weights sum to 1. With thresholds 0, 2 and 6 and a value of 3, the last two
    // children get 0.75 and 0.25, since 3 lies a quarter of the way from 2 to 6. Outside the range
    // the nearest end child plays alone.
    float v = params_[size_t(s.blendParameter)].value;
    if (v <= b.front().threshold) return {{b.front().clip.get(), 1.0f}};
    if (v >= b.back().threshold) return {{b.back().clip.get(), 1.0f}};
    for (size_t i = 1; i < b.size(); ++i) {
        if (v > b[i].threshold) continue;
        float span = b[i].threshold - b[i - 1].threshold;
        float w = span > 0 ? (v - b[i - 1].threshold) / span : 1.0f;
        return {{b[i - 1].clip.get(), 1.0f - w}, {b[i].clip.get(), w}};
    }
    return {{b.back().clip.get(), 1.0f}};
}

// A blend plays its children in step: one pass lasts the weighted mean of their lengths.
// Clipless states count as one second, so exit times still work on them.
float AnimatorStateMachine::stateLength(int state) const {
    float raw = 0;
    // Clips of 1 and 2 seconds weighted 0.75 and 0.25 give 1.25 seconds, or 0.625 at speed 2. The
    // length of a blend therefore changes with its parameter.
    for (const Weighted& w : stateClips(state)) raw += w.weight * (w.clip ? w.clip->length : 1.0f);
    // Callers divide by the result, so it must be above zero. That is also why a speed of 0
    // returns the unscaled length.
    if (raw <= 0) raw = 1;
    float speed = controller_->states[size_t(state)].speed;
    return speed > 0 ? raw / speed : raw;
}

// The first loaded child decides for the whole blend, and a state without any clip does not loop.
bool AnimatorStateMachine::stateLoops(int state) const {
    const StateDef& s = controller_->states[size_t(state)];
    if (s.clip) return s.clip->loop;
    for (const BlendChild& c : s.blend)
        if (c.clip) return c.clip->loop;
    return false;
}

// The time is not wrapped: a loop halfway through its third pass reports 2.5.
AnimatorStateInfo AnimatorStateMachine::info(const Instance& inst) const {
    if (inst.state < 0 || !controller_) return {};
    return {controller_->states[size_t(inst.state)].name, float(inst.time), stateLength(inst.state),
            stateLoops(inst.state)};
}

// Equal times mean that no interval has been played yet. The fresh flag is handed to the event
// search and stays set until the first update has collected this state.
void AnimatorStateMachine::enter(Instance& inst, int state, float normalizedTime) {
    inst.state = state;
    inst.time = inst.previous = normalizedTime;
    inst.fresh = true;
}

// Adds passes, not seconds: 0.1 seconds of a 0.5 second state adds 0.2. The length already
// includes the state's speed. At speed 0 both times stay equal, so the interval is empty.
void AnimatorStateMachine::advance(Instance& inst, float dt) {
    inst.previous = inst.time;
    float speed = controller_->states[size_t(inst.state)].speed;
    if (speed <= 0) return;
    inst.time += double(dt) / double(stateLength(inst.state));
}

bool AnimatorStateMachine::play(std::string_view state, float normalizedTime) {
    int s = controller_ ? controller_->findState(state) : -1;
    if (s < 0) {
        warnOnce("animator '" + (controller_ ? controller_->name : std::string()) + "': play: no state '" +
                 std::string(state) + "'");
        return false;
    }
    // A running fade is abandoned, and playing the current state restarts it. Parameters and
    // pending triggers are left as they are.
    next_ = {};
    transitionElapsed_ = transitionDuration_ = 0;
    enter(current_, s, normalizedTime);
    return true;
}

bool AnimatorStateMachine::crossFade(std::string_view state, float normalizedDuration, float normalizedOffset) {
    int s = controller_ ? controller_->findState(state) : -1;
    if (s < 0) {
        warnOnce("animator '" + (controller_ ? controller_->name : std::string()) + "': crossFade: no state '" +
                 std::string(state) + "'");
        return false;
    }
    // A fade requested mid-transition starts from the state being faded in.
    if (isInTransition()) {
        current_ = next_;
        next_ = {};
    }
    // Finding the state proves the controller has states, so one was entered at construction and
    // current_ is a valid index. The length is that of the state now faded from: 0.25 of a 2
    // second state fades for 0.5 seconds.
    startTransition(s, std::max(normalizedDuration, 0.0f) * stateLength(current_.state), normalizedOffset);
    return true;
}

float AnimatorStateMachine::transitionProgress() const {
    if (!isInTransition() || transitionDuration_ <= 0) return 0;
    return std::clamp(transitionElapsed_ / transitionDuration_, 0.0f, 1.0f);
}

// A duration of zero or less is a cut that replaces the current state at once. Otherwise the
// source keeps playing and the target enters as next_.
void AnimatorStateMachine::startTransition(int to, float durationSeconds, float offset) {
    transitionElapsed_ = 0;
    transitionDuration_ = durationSeconds;
    if (durationSeconds <= 0) {
        next_ = {};
        enter(current_, to, offset);
    } else {
        enter(next_, to, offset);
    }
}

// ---- Transitions -----------------------------------------------------------------------------

bool AnimatorStateMachine::conditionsHold(const TransitionDef& t) const {
    // An empty list holds, which lets a transition rest on its exit time alone. Comparisons are
    // strict, so a value equal to the threshold is neither greater nor less.
    for (const ConditionDef& c : t.conditions) {
        float v = params_[size_t(c.parameter)].value;
        bool ok = c.mode == ConditionMode::If      ? v != 0
                : c.mode == ConditionMode::IfNot   ? v == 0
                : c.mode == ConditionMode::Greater ? v > c.threshold
                                                   : v < c.threshold;
        if (!ok) return false;
    }
    return true;
}

bool AnimatorStateMachine::exitTimeReached(const TransitionDef& t) const {
    // Call only when an exit time is set. For 0.75 on a loop, moving from 0.7 to 0.8 raises the
    // floor from -1 to 0 and counts; moving on to 0.9 does not. Conditions that fail in that
    // update must wait for the next pass. In the other cases the exit time stays met once reached.
    double e = *t.exitTime;
    // On a loop an exit time below 1 is met once per pass, when the time crosses it.
    if (stateLoops(current_.state) && e < 1)
        return std::floor(current_.time - e) > std::floor(current_.previous - e);
    return current_.time >= e;
}

// The first match in list order wins. The self check covers any-state transitions, which could
// otherwise restart their own target again and again; a transition written from a state to itself
// needs no flag.
const TransitionDef* AnimatorStateMachine::pickTransition() const {
    for (const TransitionDef& t : controller_->transitions) {
        if (t.from < 0) {
            if (t.to == current_.state && !t.canTransitionToSelf) continue;
        } else if (t.from != current_.state) {
            continue;
        }
        if (t.exitTime && !exitTimeReached(t)) continue;
        if (conditionsHold(t)) return &t;
    }
    return nullptr;
}

// ---- Update ----------------------------------------------------------------------------------

void AnimatorStateMachine::collect(const Instance& inst, float weight, bool motion) {
    // Has two uses: with motion set it gathers events and root motion over the interval just
    // played, and without it the pose samples at the current time. The update calls it in both
    // ways because a transition may change the states in between.
    std::vector<Weighted> clips = stateClips(inst.state);
    if (!motion) {
        // A null clip is still added with its weight, so its share of the pose is not handed to
        // the other clips. Shares of zero are left out.
        for (const Weighted& w : clips)
            if (weight * w.weight > 0) samples_.push_back({w.clip, w.clip ? w.clip->timeAt(float(inst.time)) : 0,
                                                           weight * w.weight});
        return;
    }
    // Loops are shifted by whole passes so long runs keep their precision in float.
    auto span = [&](const AnimationClip& c, float& n0, float& n1) {
        // An interval from 1000.9 to 1001.1 becomes 0.9 to 1.1, so the end can lie past 1 when a
        // loop wraps.
        double shift = c.loop ? std::floor(inst.previous) : 0;
        n0 = float(inst.previous - shift);
        n1 = float(inst.time - shift);
    };
    // Events come from the heaviest clip only, so a blend of two gaits steps once, not twice.
    const Weighted* dominant = nullptr;
    // Only weights within this state are compared, and a tie keeps the earlier clip. During a fade
    // both states are collected, so each can send events.
    for (const Weighted& w : clips)
        if (w.clip && (!dominant || w.weight > dominant->weight)) dominant = &w;
    if (dominant) {
        float n0, n1;
        span(*dominant->clip, n0, n1);
        dominant->clip->forEachEvent(n0, n1, inst.fresh, [&](const ClipEvent& e) { events_.push_back(&e); });
    }
    for (const Weighted& w : clips) {
        float k = weight * w.weight;
        if (k <= 0 || !w.clip || !w.clip->hasRootMotion()) continue;
        float n0, n1;
        span(*w.clip, n0, n1);
        RootMotionDelta d = w.clip->rootMotion(n0, n1);
        rootMotion_.position += d.position * k;
        // q and -q are the same rotation, but summed with opposite signs they would cancel, so all
        // are brought to a non-negative w first.
        Quat q = d.rotation.w < 0 ? -d.rotation : d.rotation;
        rootRotationSum_ += Vec4(q.x, q.y, q.z, q.w) * k;
        rootRotationWeight_ += k;
    }
}

void AnimatorStateMachine::updateCurves() {
    // Sums start at zero, so a curve that no sampled clip has reads 0. Weights are not rescaled: a
    // curve at 1 in a clip weighted 0.25 gives 0.25.
    std::vector<float> acc(params_.size(), 0.0f);
    for (const ClipSample& s : samples_) {
        if (!s.clip) continue;
        auto it = curveSlots_.find(s.clip);
        if (it == curveSlots_.end()) continue;
        for (size_t k = 0; k < it->second.size(); ++k)
            if (int slot = it->second[k]; slot >= 0) acc[size_t(slot)] += s.weight * s.clip->curves[k].curve.evaluate(s.time);
    }
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].curveDriven) params_[i].value = acc[i];
}

void AnimatorStateMachine::update(float dt) {
    // Results describe one update only and are cleared before the early return, so an idle machine
    // does not repeat old events.
    samples_.clear();
    events_.clear();
    rootMotion_ = {};
    rootRotationSum_ = Vec4(0);
    rootRotationWeight_ = 0;
    if (current_.state < 0) return;
    dt = std::max(dt, 0.0f);

    // 1. Advance time; events and root motion come from the time passed.
    if (isInTransition()) {
        advance(current_, dt);
        advance(next_, dt);
        transitionElapsed_ += dt;
        float w = transitionProgress();
        collect(current_, 1 - w, true);
        collect(next_, w, true);
        // Cleared only after collecting, which reads the flag.
        current_.fresh = next_.fresh = false;
        // The faded-in state takes over with its time intact. No transition is tested during a
        // fade, this last step included, so a trigger set meanwhile stays pending until a later
        // update.
        if (transitionElapsed_ >= transitionDuration_) {
            current_ = next_;
            next_ = {};
        }
    } else {
        advance(current_, dt);
        collect(current_, 1, true);
        current_.fresh = false;
        // 2. Take at most one transition; the triggers it tests are consumed.
        if (const TransitionDef* t = pickTransition()) {
            // Other triggers remain set, as do those of transitions that were tested but not
            // taken.
            for (const ConditionDef& c : t->conditions)
                if (params_[size_t(c.parameter)].type == ParameterType::Trigger) params_[size_t(c.parameter)].value = 0;
            // Measured before startTransition, which may replace the current state: 0.25 of a 2
            // second source is 0.5 seconds unless the duration is fixed.
            float seconds = t->fixedDuration ? t->duration : t->duration * stateLength(current_.state);
            startTransition(t->to, seconds, t->offset);
        }
    }
    // Identity fills the weight of clips without root motion.
    Vec4 r = rootRotationSum_ + Vec4(0, 0, 0, 1) * std::max(0.0f, 1.0f - rootRotationWeight_);
    // The weighted sum is not of unit length, so it is divided by its length to be a rotation
    // again. A sum near zero has no usable direction and gives no rotation.
    float len = glm::length(r);
    rootMotion_.rotation = len > 1e-9f ? Quat(r.w / len, r.x / len, r.y / len, r.z / len) : Quat(1, 0, 0, 0);

    // 3. The pose of the resulting states.
    if (isInTransition()) {
        // Computed anew, because a fade may have started just above. Its progress is then 0, so
        // this pose still shows only the source state.
        float w = transitionProgress();
        collect(current_, 1 - w, false);
        collect(next_, w, false);
    } else {
        collect(current_, 1, false);
    }
    // Must follow the sampling, as it reads the samples gathered just above.
    updateCurves();
}

}  // namespace sl
