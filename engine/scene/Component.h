#pragma once
// A piece of behaviour or data attached to a game object. Engine components (colliders,
// renderers, audio sources) and game behaviours share this lifecycle.
#include "engine/scene/Object.h"

namespace sl {

class EngineContext;
class GameObject;
class Scene;
class Transform;
struct ComponentType;

class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    EngineContext& engine() const;

    /// Enabled flag of this component alone (objects have their own active flag).
    bool enabled() const { return enabled_; }
    /// Enables or disables; runs onEnable/onDisable when its object is active.
    void setEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy: the state in which hooks run.
    bool isActiveAndEnabled() const { return live_; }
    /// The registered type (name and fields) of this component, or null for unregistered ones.
    const ComponentType* type() const { return type_; }
    /// True between a deferred destroy request and the end of the frame.
    bool isDestroyPending() const { return destroyPending_; }

    // Lifecycle hooks, in this order: awake once when first on an active object; onEnable each
    // time it becomes active and enabled; onDisable on the way back; onDestroy once, last.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend struct Lifecycle;

    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable ran without a matching onDisable
    bool destroyPending_ = false;
};

}  // namespace sl
