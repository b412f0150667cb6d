#pragma once
// A scene object: name, tag, layer, active flag, a transform and its components. Objects are
// created and owned by their Scene; children live as long as their parent.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace sl {

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics and culling layer, 0..31.
    int layer() const { return layer_; }
    void setLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    /// Own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active and every ancestor active: the state in which its components run.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; enable/disable hooks run over the affected subtree.
    void setActive(bool active);

    /// True between a deferred destroy request and the object's removal.
    bool isDestroyPending() const { return destroyPending_; }
    /// True for objects kept across scene loads (and, through them, their children).
    bool keptAcrossLoads() const;

    /// Adds a component of type T; awake/onEnable run at once when the object is active.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), nullptr);
        return ref;
    }
    /// Adds a component made from its registered type (content loading).
    Component& addComponent(std::unique_ptr<Component> c, const struct ComponentType* type);

    /// First component of type T (or derived) on this object, or null.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyPending()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyPending()) out.push_back(t);
        return out;
    }
    /// Depth-first search of this object and its descendants (active ones unless asked).
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->gameObject().template getComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object or its nearest ancestor with a T.
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().template getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend struct Lifecycle;

    void attach(std::unique_ptr<Component> c, const struct ComponentType* type);
    void parentChanged();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyPending()) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->gameObject().template collectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object enters its scene
    bool keepAcrossLoads_ = false;
    bool destroyPending_ = false;
    bool inScene_ = false;  // lifecycle hooks run only once the object is in the scene
    size_t storeIndex_ = 0; // position in the scene's object store
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace sl
