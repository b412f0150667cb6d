/*
 * Builds a JSON snapshot of the running engine: clock, seed, config, stored prefs, scene objects
 * and log. The objects come from a depth-first walk from each scene root, in which interesting()
 * picks what is written. The engine's DumpHooks widen that choice and add config fields and
 * per-object data.
 */
#include "engine/runtime/StateDump.h"

#include <cmath>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"

namespace sl {

namespace {

// "2027-01-04T10:20:00Z" for seconds since 1970 (whole seconds, UTC).
std::string isoDate(double secondsSince1970) {
    // Floor rather than a plain cast, which rounds toward zero: -0.5 becomes -1 and prints
    // 1969-12-31T23:59:59Z, not the first second of 1970.
    std::time_t t = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// Each component's registered state (t.state in its registration), base types first.
void addState(const GameObject& go, nlohmann::json& entry) {
    nlohmann::json state = nlohmann::json::object();
    for (auto& c : go.components()) {
        const Component& comp = *c;
        // typeid on the reference gives the component's dynamic type. With no registered type the
        // chain below stays empty and nothing is written.
        const ComponentType* type = ComponentRegistry::instance().find(typeid(comp));
        std::vector<const ComponentType*> chain;
        for (const ComponentType* t = type; t; t = t->base()) chain.insert(chain.begin(), t);
        // All components of the object share one state object, so a repeated name reaches the same
        // slot: a derived type writes after its base, and a later component after an earlier one.
        for (const ComponentType* t : chain)
            for (const StateInfo& s : t->state) s.write(comp, state[s.name]);
    }
    if (!state.empty()) entry["state"] = std::move(state);
}

// Keeps scene roots, objects with at least one Behaviour, and whatever a registered filter
// accepts.
bool interesting(const DumpHooks& hooks, const GameObject& go) {
    if (!go.transform().parent()) return true;
    for (auto& c : go.components())
        if (dynamic_cast<const Behaviour*>(c.get())) return true;
    for (auto& f : hooks.objectFilters())
        if (f(go)) return true;
    return false;
}

void addObjects(const DumpHooks& hooks, const Transform& t, nlohmann::json& out) {
    const GameObject& go = t.gameObject();
    if (interesting(hooks, go)) {
        nlohmann::json entry;
        Vec3 p = t.position(), e = t.eulerAngles();
        entry["position"] = {p.x, p.y, p.z};
        entry["euler"] = {e.x, e.y, e.z};
        entry["active"] = go.activeInHierarchy();
        for (auto& probe : hooks.objectProbes()) probe(go, entry);
        addState(go, entry);
        // Siblings may share a name: later ones get "#2", "#3", ... so none is lost.
        std::string key = t.path();
        if (out.contains(key)) {
            // With "A/B" and "A/B#2" taken, n goes from 2 to 3 and the key becomes "A/B#3".
            int n = 2;
            while (out.contains(key + "#" + std::to_string(n))) ++n;
            key += "#" + std::to_string(n);
        }
        out[key] = std::move(entry);
    }
    // Children are visited even when their parent was left out, so a behaviour deep under plain
    // objects still appears.
    for (const Transform* c : t.children()) addObjects(hooks, *c, out);
}
}  // namespace

nlohmann::json StateDump::build(Engine& engine) {
    nlohmann::json d;
    d["scene"] = engine.scene().name();
    d["time"] = engine.time().time();
    d["frames"] = engine.time().frameCount();
    d["timeScale"] = engine.time().timeScale();
    d["fixedDeltaTime"] = engine.time().fixedDeltaTime();
    d["seed"] = engine.options().seed;
    // Only a fixed wall clock is shown: the system's would make every dump differ.
    if (engine.time().utcFixed()) {
        const double utc = engine.time().utcNow();
        d["utc"] = utc;
        d["date"] = isoDate(utc);
    }
    // Made an object explicitly, since a default json value is null and an empty config would then
    // show as null instead of {}.
    nlohmann::json config = nlohmann::json::object();
    for (auto& [name, write] : engine.dumpHooks().configFields()) write(config[name]);
    d["config"] = std::move(config);
    nlohmann::json prefs = nlohmann::json::object();
    // The visit stores each value as the JSON type of the alternative it holds. The key is copied
    // into k because C++17 lambdas cannot capture a structured binding.
    for (auto& [key, value] : engine.prefs().all())
        std::visit([&, k = key](const auto& v) { prefs[k] = v; }, value);
    d["prefs"] = std::move(prefs);
    nlohmann::json objects = nlohmann::json::object();
    for (GameObject* root : engine.scene().roots())
        addObjects(engine.dumpHooks(), root->transform(), objects);
    d["objects"] = std::move(objects);
    d["log"] = Log::lines();
    return d;
}

}  // namespace sl
