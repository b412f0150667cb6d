#pragma once
// Internal: the activation and destruction rules shared by GameObject, Component and Scene.
#include <vector>

namespace sl {

class Behaviour;
class Component;
class GameObject;

struct Lifecycle {
    /// Recomputes activeInHierarchy of `go` from its flag and parent, and when it changed runs
    /// awake/onEnable (activation) or onDisable (deactivation) over the subtree, parents first.
    static void refresh(GameObject& go);
    /// Brings one component in line with its object's state (awake, onEnable or onDisable).
    static void sync(Component& c);
    /// onDisable if live, then onDestroy; drops its delayed calls and routines.
    static void tearDown(Component& c);
    /// Snapshot of an object's components (hooks may add or remove components).
    static std::vector<Component*> snapshot(const GameObject& go);
};

}  // namespace sl
