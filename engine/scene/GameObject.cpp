/*
 * Keeps a component's hooks in step with its object's state. Adding a component, switching an
 * object or changing its parent ends in Lifecycle::refresh or sync, which compare the wanted state
 * with the stored flags and run awake, onEnable or onDisable only on a difference. Flags change
 * before the hook runs, so a hook that calls back in finds the new state. Removal goes through
 * tearDown.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/EngineContext.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"

namespace sl {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::warning("GameObject '" + name_ + "': layer " + std::to_string(layer) +
                     " outside 0..31, kept " + std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Lifecycle::refresh(*this);
}

// The flag counts only on the topmost ancestor, so moving a child under another root can change
// its answer.
bool GameObject::keptAcrossLoads() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().keepAcrossLoads_;
}

Component& GameObject::addComponent(std::unique_ptr<Component> c, const ComponentType* type) {
    Component& ref = *c;
    attach(std::move(c), type);
    return ref;
}

void GameObject::attach(std::unique_ptr<Component> c, const ComponentType* type) {
    c->gameObject_ = this;
    c->type_ = type;
    // The reference is taken before the move empties `c`; sync comes last because awake may look
    // the component up on its object.
    Component& ref = *c;
    components_.push_back(std::move(c));
    Lifecycle::sync(ref);
}

void GameObject::parentChanged() { Lifecycle::refresh(*this); }

// ---- Lifecycle ----------------------------------------------------------------------------

std::vector<Component*> Lifecycle::snapshot(const GameObject& go) {
    std::vector<Component*> out;
    out.reserve(go.components_.size());
    for (auto& c : go.components_) out.push_back(c.get());
    return out;
}

void Lifecycle::sync(Component& c) {
    GameObject& go = *c.gameObject_;
    if (!go.inScene_ || c.destroyPending_) return;
    // A component added to an inactive object waits here: awake runs on the first activation,
    // once, even when the component itself is disabled.
    if (go.activeInHierarchy_ && !c.awoken_) {
        c.awoken_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(&c)) go.scene().listBehaviour(*b);
        c.awake();
        // awake may have deactivated the object or disabled the component.
        if (!go.activeInHierarchy_ || c.destroyPending_) return;
    }
    bool shouldLive = go.activeInHierarchy_ && c.enabled_ && c.awoken_;
    if (shouldLive == c.live_) return;
    c.live_ = shouldLive;
    if (shouldLive) {
        // Only a behaviour that has not started is queued, so a later disable and enable runs
        // onEnable again but not start.
        if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_)
            go.scene().pendingStarts_.push_back(b->id());
        c.onEnable();
    } else {
        c.onDisable();
    }
}

void Lifecycle::refresh(GameObject& go) {
    const Transform* parent = go.transform_.parent();
    bool active = go.inScene_ && go.activeSelf_ &&
                  (!parent || parent->gameObject().activeInHierarchy_);
    if (active == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = active;
    ObjectId self = go.id();
    for (Component* c : snapshot(go)) {
        if (!Object::find(c->id())) continue;  // destroyed by an earlier hook
        sync(*c);
        // Routines end with their object's activity; delayed calls do not.
        if (!active)
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->stopAllRoutines();
        if (!Object::find(self)) return;
    }
    // Listed after the hooks, so children they added are visited too; one already in the right
    // state returns at once.
    std::vector<ObjectId> children;
    for (Transform* t : go.transform_.children()) children.push_back(t->gameObject().id());
    for (ObjectId id : children)
        if (auto* child = static_cast<GameObject*>(Object::find(id))) refresh(*child);
}

void Lifecycle::tearDown(Component& c) {
    if (c.live_) {
        c.live_ = false;
        c.onDisable();
    }
    if (c.awoken_) c.onDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // Cancelled after the hooks, so calls they schedule for this behaviour are dropped as
        // well.
        Scheduler& s = c.gameObject_->scene().engine().scheduler();
        s.cancelAll(b->id());
        s.stopAll(b->id());
    }
}

}  // namespace sl
