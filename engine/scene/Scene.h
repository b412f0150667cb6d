#pragma once
// The container of every live game object. The engine holds one Scene for the whole run:
// loading a scene by name destroys the roots not kept across loads and builds the new ones
// in the same container, so kept objects never move.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace sl {

class Behaviour;
class EngineContext;

class Scene {
public:
    explicit Scene(EngineContext& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    EngineContext& engine() const { return *engine_; }
    /// Name of the scene loaded last ("Splash", "GT", ...).
    const std::string& name() const { return name_; }

    /// Creates an active object, as a root or under `parent` (local pose identity).
    GameObject& createObject(std::string name, Transform* parent = nullptr);

    /// Destroys at the end of this frame, or `delay` game seconds from now (then at the end of
    /// the frame in which the delay ran out). From the request on, the subtree's hooks no longer
    /// run and finds skip it; onDisable and onDestroy run when it is actually removed.
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component, float delay = 0);
    /// Destroys now, inside the current callback. Prefer destroy().
    void destroyImmediate(GameObject& object);
    void destroyImmediate(Component& component);
    /// Keeps a root object (and its subtree) alive across scene loads.
    void keepAcrossLoads(GameObject& object);

    /// Active object by name, or by path "Root/Child" when the text has a '/'; null if none.
    GameObject* find(std::string_view nameOrPath) const;
    /// Object by path from a root, active or not.
    GameObject* findByPath(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// First component of type T on any active object (any object with includeInactive).
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (GameObject* r : roots_)
            if (auto* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* r : roots_) {
            auto part = r->getComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    /// Root objects in creation order.
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    // Driven by the engine's frame loop (see Engine::frame).
    void runPendingStarts();
    void fixedUpdate();
    void inputUpdate();
    void update();
    void lateUpdate();
    void drawGui();
    void applicationPause(bool paused);
    void applicationFocus(bool focused);
    /// Removes the objects and components whose destroy is due.
    void flushDestroys();
    /// Destroys every root not kept across loads (now) and takes the new scene name.
    void clearForLoad(std::string newName);
    /// Destroys everything (engine shutdown).
    void clear();

    /// Builds objects outside the scene: no hooks run until enter() is called on the root.
    /// Content loading uses it to set fields and references before awake.
    GameObject& createDetached(std::string name, Transform* parent);
    /// Puts a detached tree into the scene: roots list, then awake/onEnable depth first.
    void enter(GameObject& root);

private:
    friend class GameObject;
    friend class Component;
    friend struct Lifecycle;

    struct PendingDestroy {
        ObjectId target;
        double due;
        bool isObject;
    };

    friend class Transform;
    GameObject& newObject(std::string name, Transform* parent, bool inScene);
    void reparented(GameObject& object, Transform* newParent);
    int rootIndex(const GameObject& object) const;
    void markDestroyPending(GameObject& object);
    void listBehaviour(Behaviour& b);
    void removeObjectNow(GameObject& object);
    void removeComponentNow(Component& component);
    template <class Fn>
    void forEachLiveBehaviour(Fn&& fn);

    EngineContext* engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Behaviour*> behaviours_;  // in creation order; null slots compacted per frame
    std::vector<ObjectId> pendingStarts_;
    std::vector<PendingDestroy> pendingDestroys_;
    bool behavioursHaveHoles_ = false;
};

}  // namespace sl
