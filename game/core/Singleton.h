#pragma once
// The process-wide instance of a behaviour type: the cached one, else one found in the loaded
// scene, else a new object "<Type> (Singleton)" kept across scene loads. The cache is a weak
// reference, so a destroyed instance is looked up (or made) again instead of dangling.
#include <string>

#include "engine/content/Registry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

template <class T>
class Singleton : public sl::Behaviour {
public:
    /// The one instance of T in `scene`'s run (found or created, then cached).
    static T& Instance(sl::Scene& scene) {
        if (T* cached = m_Instance.get(); cached && &cached->scene() == &scene) return *cached;
        T* found = scene.template findObjectOfType<T>();
        if (!found) {
            sl::GameObject& go = scene.createObject(typeName() + " (Singleton)");
            scene.keepAcrossLoads(go);
            found = &go.addComponent<T>();
        }
        m_Instance = found;
        return *found;
    }

protected:
    static inline sl::Ref<T> m_Instance;

private:
    static std::string typeName() {
        const sl::ComponentType* type = sl::ComponentRegistry::instance().find(typeid(T));
        return type ? type->name : "Singleton";
    }
};
