#pragma once
// Internal to content loading: where we are (file, object path, field) for messages, the
// collected errors, and the references waiting for the whole tree to exist.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sl {

class GameObject;
class Resources;
class Scene;

class LoadContext {
public:
    LoadContext(Scene& scene, Resources& resources, std::string file)
        : file(std::move(file)), scene_(scene), resources_(resources) {}

    Scene& scene() { return scene_; }
    Resources& resources() { return resources_; }

    /// Records an error at the current file, object and field.
    void error(const std::string& message);
    /// Errors in the order found: "file: Object/Path: component 'X' field 'y': message".
    const std::vector<std::string>& errors() const { return *errors_; }
    bool failed() const { return !errors_->empty(); }
    /// Shares the error list of another context (nested prefab builds report to the scene).
    void shareErrors(LoadContext& other) { errors_ = other.errors_; }

    // Position, maintained by the builder.
    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;

    /// Object that relative reference paths start from (prefab root); null: scene absolute.
    GameObject* base = nullptr;
    /// Component whose field `field` is being read; a reference read now belongs to that field.
    const void* fieldOwner = nullptr;
    struct PendingRef {
        std::string where;  // message prefix captured when the reference was read
        std::string path;
        GameObject* base;
        const char* kind;
        std::function<bool(GameObject*)> apply;
        // The field the reference was read into. Reading that field again (an override) drops
        // it: `apply` points into the field's old value, which the new read has replaced.
        const void* owner = nullptr;
        std::string field;
    };
    std::vector<PendingRef>* refs = nullptr;

    std::string where() const;
    /// Assets of a live object being copied, by index ({"asset#": i} in its saved form).
    const std::vector<std::shared_ptr<const void>>* copiedAssets = nullptr;

private:
    Scene& scene_;
    Resources& resources_;
    std::shared_ptr<std::vector<std::string>> ownErrors_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> errors_ = ownErrors_;
};

class SaveContext {
public:
    /// Root of the subtree being copied: references inside it are written relative to it.
    const GameObject* root = nullptr;
    std::vector<std::shared_ptr<const void>> assets;
};

}  // namespace sl
