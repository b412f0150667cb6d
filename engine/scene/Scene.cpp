/*
 * Owns the scene's objects and runs their behaviours' frame hooks. Objects sit in an unordered
 * store, with a separate ordered list of roots that searches follow; behaviours join a third list
 * when they awake and are walked in that order. Enabling an unstarted behaviour queues it for
 * runPendingStarts, and only started ones get frame hooks. Deferred destroy requests are queued
 * with a due time and carried out by flushDestroys, which also closes the gaps left in the
 * behaviour list. These queues hold ids instead of pointers, so an entry whose target has gone is
 * skipped.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/EngineContext.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Lifecycle.h"

namespace sl {

Scene::Scene(EngineContext& engine) : engine_(&engine) {}

Scene::~Scene() { clear(); }

// ---- Creation -------------------------------------------------------------------------------

GameObject& Scene::newObject(std::string name, Transform* parent, bool inScene) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *owned;
    // The size before the push is the new object's index; removeObjectNow relies on it to find the
    // slot without a search.
    go.storeIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    // An object under a detached parent stays detached whatever the caller asked, so a half-built
    // tree runs no hooks until enter() admits it from the top.
    go.inScene_ = inScene && (!parent || parent->gameObject().inScene_);
    if (parent) {
        go.transform_.parent_ = parent;
        parent->children_.push_back(&go.transform_);
    } else if (go.inScene_) {
        roots_.push_back(&go);
    }
    Lifecycle::refresh(go);
    return go;
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
    return newObject(std::move(name), parent, true);
}

GameObject& Scene::createDetached(std::string name, Transform* parent) {
    return newObject(std::move(name), parent, false);
}

void Scene::enter(GameObject& root) {
    if (root.inScene_) return;
    Transform* parent = root.transform_.parent();
    if (parent && !parent->gameObject().inScene_) return;  // enters with its parent
    if (!parent) roots_.push_back(&root);
    // The whole subtree is marked before any hook runs, because refresh treats an object outside
    // the scene as inactive and would skip it.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->inScene_ = true;
        for (Transform* c : go->transform_.children()) stack.push_back(&c->gameObject());
    }
    Lifecycle::refresh(root);
}

// Must be called while the object still has its old parent, since that link tells whether it was a
// root. Moves between two parents leave the root list alone.
void Scene::reparented(GameObject& object, Transform* newParent) {
    if (!object.inScene_) return;
    bool wasRoot = object.transform_.parent() == nullptr;
    if (wasRoot && newParent)
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    else if (!wasRoot && !newParent)
        roots_.push_back(&object);
}

int Scene::rootIndex(const GameObject& object) const {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    return it == roots_.end() ? -1 : int(it - roots_.begin());
}

void Scene::listBehaviour(Behaviour& b) {
    // A slot of zero or more means already listed; the slot lets removal blank the entry without
    // searching.
    if (b.slot_ >= 0) return;
    b.slot_ = int(behaviours_.size());
    behaviours_.push_back(&b);
}

void Scene::keepAcrossLoads(GameObject& object) {
    Transform& root = object.transform_.root();
    if (&root != &object.transform_)
        Log::warning("keepAcrossLoads: '" + object.transform_.path() +
                     "' is not a root; its root object is kept instead");
    root.gameObject().keepAcrossLoads_ = true;
}

// ---- Finding --------------------------------------------------------------------------------

GameObject* Scene::findByPath(std::string_view path) const {
    // With "/A/B/C" the root must be named A and "B/C" is resolved from its transform. If that
    // fails, the next root of the same name is tried. Inactive objects can match here; find()
    // filters them out.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->destroyPending_ || r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform_.find(path.substr(slash + 1));
            t && !t->gameObject().destroyPending_)
            return &t->gameObject();
    }
    return nullptr;
}

// Visits active objects depth-first over the roots in order, so answers do not depend on
// storage order; stops when `visit` returns true.
template <class Fn>
static void walkActive(const std::vector<GameObject*>& roots, Fn&& visit) {
    std::vector<const Transform*> stack;
    // Pushed in reverse because the stack pops the last entry first: roots A, B go in as B, A, and
    // A's children then land above B, so A's subtree is finished before B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(&(*it)->transform());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        GameObject& go = t->gameObject();
        // Skipping here also cuts off the descendants, which are pushed only further down.
        if (!go.activeInHierarchy() || go.isDestroyPending()) continue;
        if (visit(go)) return;
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it)
            stack.push_back(*it);
    }
}

GameObject* Scene::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* go = findByPath(nameOrPath);
        return go && go->activeInHierarchy() ? go : nullptr;
    }
    GameObject* found = nullptr;
    walkActive(roots_, [&](GameObject& go) {
        if (go.name() != nameOrPath) return false;
        found = &go;
        return true;
    });
    return found;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    walkActive(roots_, [&](GameObject& go) {
        if (go.tag() == tag) out.push_back(&go);
        return false;
    });
    return out;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// ---- Frame hooks ----------------------------------------------------------------------------

template <class Fn>
void Scene::forEachLiveBehaviour(Fn&& fn) {
    // Behaviours added during the walk wait for the next one; removed ones leave null slots.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->live_ && !b->destroyPending_ &&
            !b->gameObject_->destroyPending_)
            fn(*b);
    }
}

void Scene::runPendingStarts() {
    // Starts may create objects whose starts are due too: loop until none is left.
    while (!pendingStarts_.empty()) {
        std::vector<ObjectId> batch;
        // Swapping leaves the member empty, so ids queued by the starts below collect there for
        // the next round.
        batch.swap(pendingStarts_);
        for (ObjectId id : batch) {
            auto* b = static_cast<Behaviour*>(Object::find(id));
            // Disabling and enabling before the first start queues an id twice; the second entry
            // stops here.
            if (!b || b->started_) continue;
            if (!b->live_ || b->destroyPending_) continue;  // queued again on its next enable
            // Set before the call, so a start that toggles its own component is not queued again.
            b->started_ = true;
            b->start();
        }
    }
}

void Scene::fixedUpdate() {
    forEachLiveBehaviour([](Behaviour& b) { b.fixedUpdate(); });
}
void Scene::inputUpdate() {
    forEachLiveBehaviour([](Behaviour& b) { b.inputUpdate(); });
}
void Scene::update() {
    forEachLiveBehaviour([](Behaviour& b) { b.update(); });
}
void Scene::lateUpdate() {
    forEachLiveBehaviour([](Behaviour& b) { b.lateUpdate(); });
}
void Scene::drawGui() {
    forEachLiveBehaviour([](Behaviour& b) { b.onGui(); });
}
void Scene::applicationPause(bool paused) {
    forEachLiveBehaviour([&](Behaviour& b) { b.onApplicationPause(paused); });
}
void Scene::applicationFocus(bool focused) {
    forEachLiveBehaviour([&](Behaviour& b) { b.onApplicationFocus(focused); });
}

// ---- Destruction ----------------------------------------------------------------------------

void Scene::markDestroyPending(GameObject& object) {
    object.destroyPending_ = true;
    for (Transform* c : object.transform_.children()) markDestroyPending(c->gameObject());
}

void Scene::destroy(GameObject& object, float delay) {
    // Negative delays count as zero. At time 10 a delay of 2 gives 12: a flush at 11.9 keeps the
    // entry, one at 12 removes the object.
    double due = engine_->time().time() + std::max(0.0f, delay);
    // An immediate request hides the subtree from the scene's searches and frame hooks at once,
    // though teardown and freeing wait for the flush; a delayed one leaves it running until then.
    if (delay <= 0) markDestroyPending(object);
    pendingDestroys_.push_back({object.id(), due, true});
}

void Scene::destroy(Component& component, float delay) {
    double due = engine_->time().time() + std::max(0.0f, delay);
    if (delay <= 0) component.destroyPending_ = true;
    pendingDestroys_.push_back({component.id(), due, false});
}

void Scene::destroyImmediate(GameObject& object) { removeObjectNow(object); }
void Scene::destroyImmediate(Component& component) { removeComponentNow(component); }

void Scene::removeComponentNow(Component& component) {
    ObjectId id = component.id();
    Lifecycle::tearDown(component);
    // Hooks in tearDown may already have removed this component, so it is looked up again by id
    // before use.
    auto* c = static_cast<Component*>(Object::find(id));
    if (!c) return;
    GameObject& go = *c->gameObject_;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->slot_ >= 0) {
        // Blanked rather than erased, because a walk over the list may be in progress and later
        // indexes must not shift.
        behaviours_[size_t(b->slot_)] = nullptr;
        behavioursHaveHoles_ = true;
    }
    auto& list = go.components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            std::unique_ptr<Component> dying = std::move(*it);
            list.erase(it);
            break;
        }
}

void Scene::removeObjectNow(GameObject& object) {
    if (!Object::find(object.id())) return;
    // Collect the subtree first: hooks below may re-parent or destroy parts of it.
    std::vector<ObjectId> subtree;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        subtree.push_back(go->id());
        go->destroyPending_ = true;
        for (Transform* c : go->transform_.children()) stack.push_back(&c->gameObject());
    }
    // onDisable over the subtree (parents first), then onDestroy.
    for (ObjectId id : subtree)
        if (auto* go = static_cast<GameObject*>(Object::find(id))) {
            go->activeInHierarchy_ = false;
            for (Component* c : Lifecycle::snapshot(*go))
                if (Object::find(c->id()) && c->live_) {
                    // Clearing live_ keeps the later tearDown from calling onDisable a second
                    // time.
                    c->live_ = false;
                    c->onDisable();
                }
        }
    for (ObjectId id : subtree)
        if (auto* go = static_cast<GameObject*>(Object::find(id)))
            for (Component* c : Lifecycle::snapshot(*go))
                if (Object::find(c->id())) removeComponentNow(*c);
    // Unlink and free, children before parents.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        auto* go = static_cast<GameObject*>(Object::find(*it));
        if (!go) continue;
        if (go->transform_.parent())
            go->transform_.detachFromParent();
        else
            roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end());
        // Children left here joined after the collection; clearing their link keeps them from
        // pointing at a freed parent.
        for (Transform* c : go->transform_.children_) c->parent_ = nullptr;
        go->transform_.children_.clear();
        size_t index = go->storeIndex_;
        std::unique_ptr<GameObject> dying = std::move(objects_[index]);
        // The last object fills the gap: removing index 1 of 5 moves the object at 4 to 1 and
        // updates its stored index. `dying` is freed at the end of the pass, when the store is
        // consistent again.
        if (index + 1 != objects_.size()) {
            objects_[index] = std::move(objects_.back());
            objects_[index]->storeIndex_ = index;
        }
        objects_.pop_back();
    }
}

// Runs at most 16 rounds, so hooks that keep requesting destroys cannot loop forever; what remains
// stays queued for the next flush.
void Scene::flushDestroys() {
    double now = engine_->time().time();
    // Destroys requested by onDestroy hooks are handled in the same flush.
    for (size_t guard = 0; guard < 16; ++guard) {
        std::vector<PendingDestroy> due;
        auto split = std::stable_partition(pendingDestroys_.begin(), pendingDestroys_.end(),
                                           [&](const PendingDestroy& d) { return d.due > now; });
        due.assign(split, pendingDestroys_.end());
        pendingDestroys_.erase(split, pendingDestroys_.end());
        if (due.empty()) break;
        for (const PendingDestroy& d : due) {
            Object* target = Object::find(d.target);
            if (!target) continue;
            if (d.isObject)
                removeObjectNow(*static_cast<GameObject*>(target));
            else
                removeComponentNow(*static_cast<Component*>(target));
        }
    }
    if (behavioursHaveHoles_) {
        std::erase(behaviours_, nullptr);
        // Slots must match the new positions, or a later removal would blank another behaviour. Do
        // not flush from inside a behaviour walk, whose count was taken beforehand.
        for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = int(i);
        behavioursHaveHoles_ = false;
    }
}

void Scene::clearForLoad(std::string newName) {
    std::vector<ObjectId> doomed;
    for (GameObject* r : roots_)
        if (!r->keepAcrossLoads_) doomed.push_back(r->id());
    for (ObjectId id : doomed)
        if (auto* go = static_cast<GameObject*>(Object::find(id))) removeObjectNow(*go);
    // Detached leftovers (a build that failed half-way) go too.
    std::vector<ObjectId> stray;
    for (auto& o : objects_)
        if (!o->inScene_ && !o->transform_.parent()) stray.push_back(o->id());
    for (ObjectId id : stray)
        if (auto* go = static_cast<GameObject*>(Object::find(id))) removeObjectNow(*go);
    flushDestroys();
    // Renamed last, so the old name is still in place while teardown hooks run.
    name_ = std::move(newName);
}

void Scene::clear() {
    // Loops until the store is empty, so objects created by teardown hooks go too, as do those
    // kept across loads. Starting from the root takes a tree down whole, with parents disabled
    // first.
    while (!objects_.empty()) {
        GameObject* go = objects_.back().get();
        removeObjectNow(go->transform_.root().gameObject());
    }
    roots_.clear();
    behaviours_.clear();
    pendingStarts_.clear();
    pendingDestroys_.clear();
}

}  // namespace sl
