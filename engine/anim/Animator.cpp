/*
 * Runs a state machine built from the controller and turns each of its updates into bone poses,
 * root motion and event calls. The parameter, playback and query methods reach the machine through
 * machine(), which creates it on demand, so values can be set before the first frame; without a
 * controller they do nothing or return a default. Enabling the component adds it to
 * AnimationSystem, which then drives advance(): update, pose blend, root motion, events. Events go
 * last because their handlers may change or destroy this component.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace sl {

SL_REGISTER_COMPONENT(Animator) {
    t.field("controller", &Animator::controller)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("speed", &Animator::speed)
        .handler("SetTrigger", &Animator::setTrigger);
}

AnimatorStateMachine* Animator::machine() const {
    if (!controller) return nullptr;
    // machineFor_ shares ownership of the controller the machine was built from, so a new
    // controller cannot reuse its address and the pointer comparison is reliable. A rebuild starts
    // from fresh parameters and states, and clearing bound_ makes the next advance bind the new
    // controller's clips.
    if (!machine_ || machineFor_ != controller) {
        machine_ = std::make_unique<AnimatorStateMachine>(controller);
        machineFor_ = controller;
        bound_ = false;
    }
    return machine_.get();
}

void Animator::setFloat(const std::string& name, float value) {
    if (auto* m = machine()) m->setFloat(name, value);
}
void Animator::setFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    if (auto* m = machine()) m->setFloat(name, value, dampTime, deltaTime);
}
float Animator::getFloat(const std::string& name) const {
    auto* m = machine();
    return m ? m->getFloat(name) : 0.0f;
}
void Animator::setBool(const std::string& name, bool value) {
    if (auto* m = machine()) m->setBool(name, value);
}
bool Animator::getBool(const std::string& name) const {
    auto* m = machine();
    return m && m->getBool(name);
}
void Animator::setTrigger(const std::string& name) {
    if (auto* m = machine()) m->setTrigger(name);
}
void Animator::resetTrigger(const std::string& name) {
    if (auto* m = machine()) m->resetTrigger(name);
}
bool Animator::hasParameter(const std::string& name) const {
    auto* m = machine();
    return m && m->hasParameter(name);
}
void Animator::play(const std::string& state, float normalizedTime) {
    if (auto* m = machine()) m->play(state, normalizedTime);
}
void Animator::crossFade(const std::string& state, float normalizedDuration, float normalizedOffset) {
    if (auto* m = machine()) m->crossFade(state, normalizedDuration, normalizedOffset);
}
// Asks the definition directly, so the query does not create a machine.
bool Animator::hasState(const std::string& state) const { return controller && controller->findState(state) >= 0; }
bool Animator::isInTransition() const {
    auto* m = machine();
    return m && m->isInTransition();
}
AnimatorStateInfo Animator::currentStateInfo() const {
    auto* m = machine();
    return m ? m->currentStateInfo() : AnimatorStateInfo{};
}
AnimatorStateInfo Animator::nextStateInfo() const {
    auto* m = machine();
    return m ? m->nextStateInfo() : AnimatorStateInfo{};
}

void Animator::rebind() {
    rig_.restore();
    rig_.reset();
    bound_ = false;
}

void Animator::advance(float dt) {
    AnimatorStateMachine* m = machine();
    if (!m) return;
    // Binding waits for the first advance after a machine change or a rebind() call. Every clip of
    // the controller is bound at once, so a later state change needs no binding.
    if (!bound_) {
        rig_.reset();
        for (const AnimationClip* clip : controller->clips()) rig_.bind(transform(), *clip);
        bound_ = true;
    }
    m->update(dt * speed);

    PoseBlend& pose = rig_.pose();
    pose.begin();
    for (const ClipSample& s : m->samples()) pose.add(s.clip, s.time, s.weight);
    pose.end();
    rig_.apply();

    const RootMotionDelta& d = m->rootMotion();
    // The delta is in the root's frame, so it is turned by the object's rotation before this
    // update's rotation delta is applied.
    Vec3 worldDelta = transform().rotation() * d.position;
    // The callback takes precedence over applyRootMotion and is called on each advance, even with
    // a zero delta.
    if (onRootMotion) {
        onRootMotion(worldDelta, d.rotation);
    } else if (applyRootMotion && (d.position != Vec3(0) || d.rotation != Quat(1, 0, 0, 0))) {
        Transform& t = transform();
        // Multiplying on the right applies the turn in the object's own frame; normalising keeps
        // rounding errors from building up over many frames.
        t.setPositionAndRotation(t.position() + worldDelta, glm::normalize(t.rotation() * d.rotation));
    }

    if (m->firedEvents().empty()) return;
    // Copies: a handler may change the controller, which frees the machine and its clips.
    std::vector<ClipEvent> events;
    for (const ClipEvent* e : m->firedEvents()) events.push_back(*e);
    dispatchEvents(events);
}

void Animator::dispatchEvents(const std::vector<ClipEvent>& events) {
    Ref<Animator> self(this);
    for (const ClipEvent& e : events) {
        if (!self || !isActiveAndEnabled()) return;  // a handler destroyed or disabled it
        // The insert runs only when no handler was found, and its second member is true only the
        // first time, so each handler name is logged once per animator.
        if (!AnimationSystem::sendEvent(gameObject(), e) && unheard_.insert(e.handler).second)
            Log::warning("animator on '" + transform().path() + "': event '" + e.handler +
                         "' has no handler on the object");
    }
}

void Animator::onEnable() {
    if (auto* s = engine().system<AnimationSystem>()) s->add(*this);
}

void Animator::onDisable() {
    if (auto* s = engine().system<AnimationSystem>()) s->remove(*this);
}

void Animator::onDestroy() {
    if (auto* s = engine().system<AnimationSystem>()) s->remove(*this);
}

}  // namespace sl
