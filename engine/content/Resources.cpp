/*
 * Turns relative names into parsed object trees and loaded assets, and keeps prefabs and assets in
 * maps guarded by mutex_. A prefab request checks the name, then the cache, then the process-wide
 * prefix sources, and reads a JSON file only when no prefix matches. Assets go through the loader
 * stored for their type and are also indexed by address, so that a path can be found from a live
 * asset. Locks are released while files are read and sources or loaders run, since these receive
 * the Resources object and may call back into it. Scene files are parsed on each request, not
 * cached.
 */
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
    // Compared part by part: "a/../b" is refused, while a name that merely contains dots, such as
    // "a..b", passes.
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

// The object path ("Level1/Ramp") around byte `offset` of a scene or prefab file that does not
// parse, from the names read up to there ("?" for an object whose name comes later).
std::string objectPathAt(const std::string& text, size_t offset, bool scene) {
    struct Frame {
        bool object;
        bool isNode;  // a scene object: the file's top object of a prefab, or in objects/children
        std::string key, name;
        bool expectKey = true;
    };
    // One frame per bracket still open, outermost first, so what is left at `offset` is the chain
    // of containers around it.
    std::vector<Frame> stack;
    for (size_t i = 0; i < text.size() && i < offset; ++i) {
        const char c = text[i];
        if (c == '"') {
            // The string is consumed whole, so brackets and commas inside it do not count as
            // structure. The character after a backslash is taken as is, which keeps an escaped
            // quote from ending the string.
            std::string s;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                s += text[i];
            }
            if (stack.empty() || !stack.back().object) continue;
            Frame& f = stack.back();
            if (f.expectKey) {
                f.key = std::move(s);
                f.expectKey = false;
            } else if (f.key == "name" && f.isNode) {
                f.name = std::move(s);
            }
        } else if (c == '{' || c == '[') {
            // An object counts as a node when it sits directly in a list held under "children" or
            // "objects". A scene cut off inside {"objects":[{"name":"A","children":[{ leaves A and
            // an unnamed node open, which gives "A/?".
            bool node = false;
            if (stack.empty())
                node = c == '{' && !scene;
            else if (c == '{' && !stack.back().object && stack.size() >= 2) {
                const Frame& owner = stack[stack.size() - 2];
                node = owner.object && (owner.key == "children" || owner.key == "objects");
            }
            stack.push_back({c == '{', node, {}, {}, true});
        } else if (c == '}' || c == ']') {
            if (!stack.empty()) stack.pop_back();
        } else if (c == ',' && !stack.empty() && stack.back().object) {
            // A comma in an object means the next string is a key; in a list it changes nothing.
            stack.back().expectKey = true;
        }
    }
    std::string path;
    for (const Frame& f : stack)
        if (f.object && f.isNode) path += (path.empty() ? "" : "/") + (f.name.empty() ? "?" : f.name);
    return path;
}

struct PrefabSources {
    std::mutex mutex;
    std::vector<std::pair<std::string, Resources::PrefabSource>> list;
};
PrefabSources& prefabSources() {
    // Built on the first call, so registrations made during static initialisation work in whatever
    // order the source files are initialised.
    static PrefabSources sources;
    return sources;
}

}  // namespace

bool Resources::registerPrefabSource(const std::string& prefix, PrefabSource source) {
    auto& s = prefabSources();
    std::lock_guard lock(s.mutex);
    s.list.emplace_back(prefix, std::move(source));
    return true;
}

Resources::Resources(std::string contentRoot) : root_(std::move(contentRoot)) {}

void Resources::setContentRoot(std::string root) {
    // Both caches are keyed by relative path, so entries from the old root would answer for files
    // under the new one. Prefabs and assets that callers still hold stay alive through their own
    // pointers.
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
    prefabs_.clear();
    assets_.clear();
    assetPaths_.clear();
}

std::string Resources::contentPath(const std::string& relative) const {
    // Joining an absolute path would replace the root; the prefab and scene functions check the
    // name before they come here.
    return (fs::path(root_) / relative).string();
}

std::shared_ptr<const Prefab> Resources::parseFile(const std::string& path, const std::string& file,
                                                   bool scene, std::string& error) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": not found";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto json = std::make_shared<nlohmann::json>();
    auto where = [scene](const std::string& t, size_t offset) { return objectPathAt(t, offset, scene); };
    if (!parseJsonText(text.str(), file, *json, error, where)) return nullptr;
    // The builder looks up keys in the root, so a file holding a list or a bare value is refused
    // here.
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
    PrefabSource source;
    {
        auto& s = prefabSources();
        std::lock_guard lock(s.mutex);
        // The loop does not stop at a match, so the source registered last wins: with "a/" and
        // then "a/b/" registered, "a/b/x" goes to the second. The function is copied so that it
        // can run after the lock is released.
        for (const auto& [prefix, fn] : s.list)
            if (path.compare(0, prefix.size(), prefix) == 0) source = fn;
    }
    std::shared_ptr<const Prefab> prefab;
    if (source) {
        auto root = std::make_shared<nlohmann::json>();
        std::string file;
        // A failure is not cached, so the next request for the path tries again.
        if (!source(*this, path, *root, file, error)) return nullptr;
        prefab = std::make_shared<Prefab>(path, file, std::move(root));
    } else {
        prefab = parseFile(path, contentPath("resources/" + path + ".json"), false, error);
    }
    if (!prefab) return nullptr;
    // Two threads may both miss the cache and build the same path; the later one replaces the
    // entry, and each caller keeps a valid prefab.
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
    return parseFile(name, contentPath("scenes/" + name + ".json"), true, error);
}

bool Resources::sceneExists(const std::string& name) const {
    return safeRelative(name) && fs::exists(contentPath("scenes/" + name + ".json"));
}

std::shared_ptr<void> Resources::loadAsset(std::type_index type, const std::string& path,
                                           std::string& error) {
    AssetLoader loader;
    {
        std::lock_guard lock(mutex_);
        // The key includes the type, so one path can be cached separately for two asset types.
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
    // Runs without the lock: mutex_ is not recursive, and a loader that loads further assets
    // through this object would otherwise deadlock.
    auto asset = loader(*this, path, why);
    if (!asset) {
        error = "asset '" + path + "': " + (why.empty() ? "could not be loaded" : why);
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    assets_[{type, path}] = asset;
    // If a loader returns the same object for two paths, assetPath reports the one stored last.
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
        // Gives the form loadPrefab accepts: resources/a/b.json becomes "a/b", with forward
        // slashes on every platform.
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
    // Loaders, the content root and the collected content errors are kept.
    std::lock_guard lock(mutex_);
    prefabs_.clear();
    assets_.clear();
    assetPaths_.clear();
}

void Resources::reportContentErrors(const std::vector<std::string>& errors) {
    // Logged before the lock is taken, so mutex_ is held only for the append. The list grows over
    // the life of the object.
    for (const auto& e : errors) Log::error(e);
    std::lock_guard lock(mutex_);
    contentErrors_.insert(contentErrors_.end(), errors.begin(), errors.end());
}

std::vector<std::string> Resources::contentErrors() const {
    std::lock_guard lock(mutex_);
    return contentErrors_;
}

}  // namespace sl
