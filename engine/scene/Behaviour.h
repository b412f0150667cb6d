#pragma once
// Base of the game's behaviours: the per-frame, physics and event hooks the engine calls, plus
// named delayed calls and resumable routines that belong to the behaviour.
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

namespace sl {

class Collider;
struct Collision;
class Input;
class Time;

class Behaviour : public Component {
public:
    // Hooks, in frame order (see docs/frame.md): start once before the first step or frame the
    // behaviour takes part in; inputUpdate every frame right after input is polled, before the
    // physics steps (input routing goes here, so a command reaches the very next step);
    // fixedUpdate every physics step; trigger and collision events after each world step;
    // update every frame; lateUpdate after every update; onGui while the debug GUI is drawn.
    virtual void start() {}
    virtual void inputUpdate() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onGui() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}

    /// Calls `fn` after `delay` game seconds under `name`; runs even while the behaviour is
    /// disabled or its object inactive, and is dropped when the behaviour is destroyed.
    void invoke(std::string name, float delay, std::function<void()> fn);
    /// Calls `fn` after `delay`, then every `rate` game seconds, until cancelled.
    void invokeRepeating(std::string name, float delay, float rate, std::function<void()> fn);
    /// Cancels the pending calls of that name.
    void cancelInvoke(std::string_view name);
    /// Cancels every pending call of this behaviour.
    void cancelInvoke();
    /// Whether a call of that name is pending.
    bool isInvoking(std::string_view name) const;

    /// Starts a routine: it runs at once up to its first wait. It stops when it returns, when
    /// the behaviour is destroyed or its object deactivated, or on stopRoutine.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    bool started() const { return started_; }

    // Shorthands for the engine services behaviours use most.
    Time& time() const;
    Input& input() const;

private:
    friend class Scene;
    friend struct Lifecycle;
    bool started_ = false;
    int slot_ = -1;  // index in its scene's behaviour list, -1 before awake
};

}  // namespace sl
