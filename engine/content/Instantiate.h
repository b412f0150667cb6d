#pragma once
// Spawning copies of prefabs and of live objects into a scene. A copy that cannot be built
// logs why and stands in as an empty object, so a caller always gets an object back.
#include "engine/core/Math.h"

namespace sl {

class GameObject;
class Prefab;
class Scene;
class Transform;

/// Spawns a copy of a prefab at a world pose, as a root or under `parent`.
GameObject& instantiate(Scene& scene, const Prefab& prefab, const Vec3& position,
                        const Quat& rotation, Transform* parent = nullptr);
/// Spawns a prefab keeping its own local pose, under `parent` or as a root.
GameObject& instantiate(Scene& scene, const Prefab& prefab, Transform* parent = nullptr);
/// Spawns a copy of a live object (its subtree, components and field values; references
/// inside the copied subtree point at the copy).
GameObject& instantiate(Scene& scene, const GameObject& original, const Vec3& position,
                        const Quat& rotation, Transform* parent = nullptr);

}  // namespace sl
