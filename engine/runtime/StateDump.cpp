/*
 * Builds one JSON snapshot of a running engine: scene name, clock, config values, prefs, chosen
 * scene objects and log lines. The static add functions store callbacks in one list shared by the
 * whole process, and build runs them, so a callback shows only in dumps built after it was added.
 * Objects are gathered by walking down from the scene's roots, each one being tested separately
 * for an entry.
 */
#include "engine/runtime/StateDump.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"

namespace sl {

namespace {
struct Probes {
    std::vector<std::pair<std::string, StateDump::ConfigProbe>> config;
    std::vector<StateDump::ObjectProbe> objects;
    std::vector<std::function<bool(const GameObject&)>> filters;
};
Probes& probes() {
    // Constructed on first use, so registering from another file's static initialiser also works.
    static Probes p;
    return p;
}

bool interesting(const GameObject& go) {
    if (!go.transform().parent()) return true;
    for (auto& c : go.components())
        if (dynamic_cast<const Behaviour*>(c.get())) return true;
    for (auto& f : probes().filters)
        if (f(go)) return true;
    return false;
}

void addObjects(const Transform& t, nlohmann::json& out) {
    const GameObject& go = t.gameObject();
    if (interesting(go)) {
        nlohmann::json entry;
        Vec3 p = t.position(), e = t.eulerAngles();
        entry["position"] = {p.x, p.y, p.z};
        entry["euler"] = {e.x, e.y, e.z};
        entry["active"] = go.activeInHierarchy();
        // Probes run after the built-in keys are set, so one that writes "position" replaces the
        // value above.
        for (auto& probe : probes().objects) probe(go, entry);
        // Siblings may share a name: later ones get "#2", "#3", ... so none is lost.
        std::string key = t.path();
        if (out.contains(key)) {
            int n = 2;
            while (out.contains(key + "#" + std::to_string(n))) ++n;
            key += "#" + std::to_string(n);
        }
        out[key] = std::move(entry);
    }
    // The walk goes on below skipped objects too, so a behaviour under a plain parent is still
    // listed.
    for (const Transform* c : t.children()) addObjects(*c, out);
}
}  // namespace

void StateDump::addConfigField(std::string name, ConfigProbe write) {
    probes().config.emplace_back(std::move(name), std::move(write));
}
void StateDump::addObjectProbe(ObjectProbe probe) { probes().objects.push_back(std::move(probe)); }
void StateDump::addObjectFilter(std::function<bool(const GameObject&)> filter) {
    probes().filters.push_back(std::move(filter));
}

nlohmann::json StateDump::build(Engine& engine) {
    nlohmann::json d;
    d["scene"] = engine.scene().name();
    d["time"] = engine.time().time();
    d["frames"] = engine.time().frameCount();
    nlohmann::json config = nlohmann::json::object();
    // Indexing creates a null value first: a probe that writes nothing leaves null, and a repeated
    // name hands the later probe the earlier value.
    for (auto& [name, write] : probes().config) write(config[name]);
    d["config"] = std::move(config);
    nlohmann::json prefs = nlohmann::json::object();
    for (auto& [key, value] : engine.prefs().all())
        std::visit([&, k = key](const auto& v) { prefs[k] = v; }, value);
    d["prefs"] = std::move(prefs);
    nlohmann::json objects = nlohmann::json::object();
    for (GameObject* root : engine.scene().roots()) addObjects(root->transform(), objects);
    d["objects"] = std::move(objects);
    d["log"] = Log::lines();
    return d;
}

}  // namespace sl
