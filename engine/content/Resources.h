#pragma once
// Content by path: prefabs under content/resources/<path>.json, scenes under
// content/scenes/<name>.json, and assets (textures, clips, materials, ...) through loaders that
// the engine modules register for their asset types. Everything loaded is cached by path.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/Prefab.h"

namespace sl {

class Resources {
public:
    /// Loads an asset of some type from its path; returns null and fills `error` on failure.
    using AssetLoader =
        std::function<std::shared_ptr<void>(Resources&, const std::string& path, std::string& error)>;

    explicit Resources(std::string contentRoot);

    const std::string& contentRoot() const { return root_; }
    void setContentRoot(std::string root);

    /// The prefab at content/resources/<path>.json, or null (logged) when missing or broken.
    std::shared_ptr<const Prefab> load(const std::string& path);
    /// Like load(), with the reason in `error` instead of the log.
    std::shared_ptr<const Prefab> loadPrefab(const std::string& path, std::string& error);
    /// Reads and parses a scene file (content/scenes/<name>.json). Thread-safe.
    std::shared_ptr<const Prefab> loadSceneFile(const std::string& name, std::string& error);
    bool sceneExists(const std::string& name) const;

    /// Builds the object tree of a prefab from a content file of another form (a level written
    /// as course pieces): fills `root` and `file` (the file read, for messages) or `error`.
    using PrefabSource = std::function<bool(Resources&, const std::string& path, nlohmann::json& root,
                                            std::string& file, std::string& error)>;
    /// Prefab paths that start with `prefix` are built by `source` instead of being read from
    /// content/resources. Process-wide: game modules register theirs at static initialisation.
    static bool registerPrefabSource(const std::string& prefix, PrefabSource source);

    /// Registers the loader of asset type A (engine modules do this at start-up).
    template <class A>
    void registerLoader(std::function<std::shared_ptr<A>(Resources&, const std::string&, std::string&)> fn) {
        loaders_[typeid(A)] = [fn](Resources& r, const std::string& p, std::string& e) {
            return std::static_pointer_cast<void>(fn(r, p, e));
        };
    }
    /// Loads an asset of type A by path (cached); null and `error` when it cannot.
    template <class A>
    std::shared_ptr<A> loadAsset(const std::string& path, std::string& error) {
        return std::static_pointer_cast<A>(loadAsset(typeid(A), path, error));
    }
    std::shared_ptr<void> loadAsset(std::type_index type, const std::string& path, std::string& error);
    bool hasLoader(std::type_index type) const { return loaders_.count(type) != 0; }
    /// Path an asset was loaded from (empty for assets made at run time).
    std::string assetPath(const void* asset) const;

    /// Absolute path of a content file from a path relative to the content root.
    std::string contentPath(const std::string& relative) const;
    /// Every prefab path under content/resources (for the validator), sorted.
    std::vector<std::string> listPrefabs() const;
    std::vector<std::string> listScenes() const;

    /// Drops cached prefabs and assets (after content edits in tools and tests).
    void clearCache();

    /// Content faults found while building objects (logged too); a run with any ends with the
    /// content-error exit code.
    void reportContentErrors(const std::vector<std::string>& errors);
    std::vector<std::string> contentErrors() const;

private:
    std::shared_ptr<const Prefab> parseFile(const std::string& path, const std::string& file, bool scene,
                                            std::string& error) const;

    std::string root_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Prefab>> prefabs_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
    std::unordered_map<const void*, std::string> assetPaths_;
    std::unordered_map<std::type_index, AssetLoader> loaders_;
    std::vector<std::string> contentErrors_;
};

}  // namespace sl
