#pragma once
// Builds objects from content JSON (scenes, prefabs, saved copies of live objects) and saves
// live objects back to that form. The format is described in docs/content.md.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sl {

class GameObject;
class Prefab;
class Resources;
class SaveContext;
class Scene;
class Transform;

class SceneBuilder {
public:
    /// Builds a prefab's tree under `parent` without running any hook yet (call
    /// Scene::enter on the result). Faults go to `errors`; the tree is built as far as it can.
    static GameObject* buildPrefab(Scene& scene, Resources& resources, const Prefab& prefab,
                                   Transform* parent, std::vector<std::string>& errors);
    /// Builds and enters every object of a scene file (with enter false, the objects stay
    /// detached and no hook runs: the validator's dry run). Returns the faults found.
    static std::vector<std::string> buildScene(Scene& scene, Resources& resources,
                                               const Prefab& sceneFile, bool enter = true);
    /// Saved form of a live object and its subtree (fields through the registry).
    static nlohmann::json save(const GameObject& object, SaveContext& ctx);
    /// Builds a copy from a saved form (see save) under `parent`, detached.
    static GameObject* buildCopy(Scene& scene, Resources& resources, const nlohmann::json& saved,
                                 const SaveContext& savedCtx, Transform* parent,
                                 std::vector<std::string>& errors);
};

}  // namespace sl
