#pragma once
// Plays an animation state machine (an AnimatorController from content) on its object's bones:
// parameters, states by name, cross-fades, curve parameters, root motion and animation events
// that call handlers by name on the components of its object. Advanced by AnimationSystem.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateMachine.h"
#include "engine/anim/RigBinding.h"
#include "engine/scene/Component.h"

namespace sl {

class Animator : public Component {
public:
    /// The state machine definition ("anim/controllers/Character"); changing it restarts.
    std::shared_ptr<AnimatorController> controller;
    /// With no onRootMotion, root motion moves this object (otherwise it is dropped).
    bool applyRootMotion = true;
    /// Playback rate of every state.
    float speed = 1;
    /// Receives each advance's root motion (world-space position delta, rotation delta to
    /// multiply on the right) instead of the object.
    std::function<void(Vec3 deltaPosition, Quat deltaRotation)> onRootMotion;

    void setFloat(const std::string& name, float value);
    /// Exponentially damped set: x += (value - x) * (1 - exp(-deltaTime / dampTime)).
    void setFloat(const std::string& name, float value, float dampTime, float deltaTime);
    /// A float or curve parameter ("FootstepCurve").
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    /// Sets a trigger, consumed by the first transition it fires.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool hasParameter(const std::string& name) const;

    /// Jumps to a state at a normalised time.
    void play(const std::string& state, float normalizedTime = 0);
    /// Fades to a state over `normalizedDuration` of the current state's length.
    void crossFade(const std::string& state, float normalizedDuration, float normalizedOffset = 0);
    bool hasState(const std::string& state) const;
    bool isInTransition() const;
    AnimatorStateInfo currentStateInfo() const;
    /// Destination of the running transition (empty name when none).
    AnimatorStateInfo nextStateInfo() const;

    /// Advances by `dt` game seconds: pose, root motion, then events (AnimationSystem calls it).
    void advance(float dt);
    /// Binds the bones again (after changing the hierarchy under the object).
    void rebind();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    AnimatorStateMachine* machine() const;
    void dispatchEvents(const std::vector<ClipEvent>& events);

    mutable std::unique_ptr<AnimatorStateMachine> machine_;
    mutable std::shared_ptr<AnimatorController> machineFor_;
    RigBinding rig_;
    mutable bool bound_ = false;
    std::unordered_set<std::string> unheard_;  // events nobody handles, reported once
};

}  // namespace sl
