#include "engine/content/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace sl {

namespace {

// Resource paths are relative names inside the content tree: no absolute paths, no "..".
bool safeRelative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

}  // namespace

Resources::Resources(std::string contentRoot) : root_(std::move(contentRoot)) {}

void Resources::setContentRoot(std::string root) {
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
    prefabs_.clear();
    assets_.clear();
    assetPaths_.clear();
}

std::string Resources::contentPath(const std::string& relative) const {
    return (fs::path(root_) / relative).string();
}

std::shared_ptr<const Prefab> Resources::parseFile(const std::string& path, const std::string& file,
                                                   std::string& error) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": not found";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto json = std::make_shared<nlohmann::json>();
    if (!parseJsonText(text.str(), file, *json, error)) return nullptr;
    if (!json->is_object()) {
        error = file + ": expected a JSON object at the top";
        return nullptr;
    }
    return std::make_shared<Prefab>(path, file, std::move(json));
}

std::shared_ptr<const Prefab> Resources::loadPrefab(const std::string& path, std::string& error) {
    if (!safeRelative(path)) {
        error = "resource path '" + path + "' must be relative to content/resources";
        return nullptr;
    }
    {
        std::lock_guard lock(mutex_);
        if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second;
    }
    auto prefab = parseFile(path, contentPath("resources/" + path + ".json"), error);
    if (!prefab) return nullptr;
    std::lock_guard lock(mutex_);
    prefabs_[path] = prefab;
    return prefab;
}

std::shared_ptr<const Prefab> Resources::load(const std::string& path) {
    std::string error;
    auto prefab = loadPrefab(path, error);
    if (!prefab) Log::error("Resources.load: " + error);
    return prefab;
}

std::shared_ptr<const Prefab> Resources::loadSceneFile(const std::string& name, std::string& error) {
    if (!safeRelative(name)) {
        error = "scene name '" + name + "' is not a plain name";
        return nullptr;
    }
    return parseFile(name, contentPath("scenes/" + name + ".json"), error);
}

bool Resources::sceneExists(const std::string& name) const {
    return safeRelative(name) && fs::exists(contentPath("scenes/" + name + ".json"));
}

std::shared_ptr<void> Resources::loadAsset(std::type_index type, const std::string& path,
                                           std::string& error) {
    AssetLoader loader;
    {
        std::lock_guard lock(mutex_);
        if (auto it = assets_.find({type, path}); it != assets_.end()) return it->second;
        auto l = loaders_.find(type);
        if (l == loaders_.end()) {
            error = "no loader for the asset type of '" + path + "'";
            return nullptr;
        }
        loader = l->second;
    }
    if (path.empty()) {
        error = "empty resource path";
        return nullptr;
    }
    if (!safeRelative(path)) {
        error = "asset '" + path + "': must be a path inside the content folder (relative, no '..')";
        return nullptr;
    }
    std::string why;
    auto asset = loader(*this, path, why);
    if (!asset) {
        error = "asset '" + path + "': " + (why.empty() ? "could not be loaded" : why);
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    assets_[{type, path}] = asset;
    assetPaths_[asset.get()] = path;
    return asset;
}

std::string Resources::assetPath(const void* asset) const {
    std::lock_guard lock(mutex_);
    auto it = assetPaths_.find(asset);
    return it == assetPaths_.end() ? std::string() : it->second;
}

namespace {
std::vector<std::string> listJson(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        std::string rel = fs::relative(it->path(), dir).replace_extension().generic_string();
        out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

std::vector<std::string> Resources::listPrefabs() const {
    return listJson(fs::path(root_) / "resources");
}
std::vector<std::string> Resources::listScenes() const { return listJson(fs::path(root_) / "scenes"); }

void Resources::clearCache() {
    std::lock_guard lock(mutex_);
    prefabs_.clear();
    assets_.clear();
    assetPaths_.clear();
}

void Resources::reportContentErrors(const std::vector<std::string>& errors) {
    for (const auto& e : errors) Log::error(e);
    std::lock_guard lock(mutex_);
    contentErrors_.insert(contentErrors_.end(), errors.begin(), errors.end());
}

std::vector<std::string> Resources::contentErrors() const {
    std::lock_guard lock(mutex_);
    return contentErrors_;
}

}  // namespace sl
