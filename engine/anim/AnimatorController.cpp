/*
 * Turns a JSON controller description into a checked definition in which names have become
 * indices. Parameters are read first, then states, then transitions, because each step looks up
 * names stored by the earlier ones. The first fault stops the read and yields null with a message
 * naming the key, while a clip that cannot be loaded only leaves a null clip behind. The state
 * machine indexes its arrays with these results directly, so the checks here are what keep its
 * lookups in range.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace sl {
namespace {

using Json = nlohmann::json;

constexpr const char* kAnyState = "Any";

// Typed access to JSON values, where a mismatch becomes an error that names the place. It holds
// references, so the source and error strings must outlive it.
class Reader {
public:
    Reader(const std::string& source, std::string& error) : source_(source), error_(error) {}
    // Keeps the first message only, and returns false so that a caller can report and leave in one
    // statement.
    bool fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = source_ + ": \"" + where + "\": " + what;
        return false;
    }
    bool number(const Json& j, const std::string& where, float& out) {
        if (!j.is_number() || !std::isfinite(j.get<double>())) return fail(where, "expected a number");
        out = j.get<float>();
        return true;
    }
    bool string(const Json& j, const std::string& where, std::string& out) {
        // An empty string is refused like a wrong type, so stored names are never empty.
        if (!j.is_string() || j.get<std::string>().empty()) return fail(where, "expected a name");
        out = j.get<std::string>();
        return true;
    }
    // An optional boolean member of `obj`.
    bool flag(const Json& obj, const char* key, const std::string& at, bool& out) {
        // A missing key is a success that leaves the caller's default in place.
        if (!obj.contains(key)) return true;
        if (!obj[key].is_boolean()) return fail(at + "." + key, "expected true or false");
        out = obj[key].get<bool>();
        return true;
    }
    const std::string& source() const { return source_; }

private:
    const std::string& source_;
    std::string& error_;
};

// Appends to the controller in file order; a parameter's position in this list is the index that
// blends and conditions store.
bool readParameters(Reader& r, const Json& list, AnimatorController& c) {
    if (!list.is_array()) return r.fail("parameters", "expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& p = list[i];
        std::string at = "parameters[" + std::to_string(i) + "]";
        ParameterDef def;
        if (!p.is_object() || !p.contains("name")) return r.fail(at, "expected {\"name\", \"type\", \"default\"}");
        if (!r.string(p["name"], at + ".name", def.name)) return false;
        // Only earlier entries are in the controller at this point, so the second of two equal
        // names is the one reported.
        if (c.findParameter(def.name) >= 0) return r.fail(at + ".name", "duplicate parameter '" + def.name + "'");
        // A parameter without a type is a float.
        std::string type = "float";
        if (p.contains("type") && !r.string(p["type"], at + ".type", type)) return false;
        if (type == "float") def.type = ParameterType::Float;
        else if (type == "bool") def.type = ParameterType::Bool;
        else if (type == "trigger") def.type = ParameterType::Trigger;
        else return r.fail(at + ".type", "expected \"float\", \"bool\" or \"trigger\"");
        if (p.contains("default")) {
            const Json& d = p["default"];
            // Defaults must match the type: true becomes 1 for a bool or trigger, while a number
            // there is an error, as is true for a float.
            if (d.is_boolean() && def.type != ParameterType::Float) def.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
            else if (def.type == ParameterType::Float) {
                if (!r.number(d, at + ".default", def.defaultValue)) return false;
            } else return r.fail(at + ".default", "expected true or false");
        }
        c.parameters.push_back(def);
    }
    return true;
}

// Separates two failures: ok is false only when the path is not a usable name, which aborts the
// read. A well-formed path whose clip cannot be loaded returns null with ok still true.
std::shared_ptr<const AnimationClip> loadStateClip(Reader& r, const Json& path, const std::string& where,
                                                   const AnimatorController::ClipLoader& load, bool& ok) {
    std::string p;
    ok = r.string(path, where, p);
    if (!ok) return nullptr;
    std::string why;
    // An empty loader is allowed and makes every clip unavailable, so a controller can be read
    // without loading clips.
    auto clip = load ? load(p, why) : nullptr;
    if (!clip)  // keep the rest of the machine working; the state holds the rest pose
        Log::warning(r.source() + ": \"" + where + "\": clip '" + p + "' unavailable: " + why);
    return clip;
}

// Needs the parameters in place, since a blend stores a parameter index. At least one state is
// required, which makes the default index 0 valid. A state with neither clip nor blend is accepted
// and acts as a clipless state.
bool readStates(Reader& r, const Json& list, const AnimatorController::ClipLoader& load, AnimatorController& c) {
    if (!list.is_array() || list.empty()) return r.fail("states", "expected a non-empty list");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& s = list[i];
        std::string at = "states[" + std::to_string(i) + "]";
        StateDef def;
        if (!s.is_object() || !s.contains("name")) return r.fail(at, "expected {\"name\", \"clip\" or \"blend\"}");
        if (!r.string(s["name"], at + ".name", def.name)) return false;
        if (def.name == kAnyState) return r.fail(at + ".name", "\"Any\" is reserved for any-state transitions");
        if (c.findState(def.name) >= 0) return r.fail(at + ".name", "duplicate state '" + def.name + "'");
        if (s.contains("speed") && !r.number(s["speed"], at + ".speed", def.speed)) return false;
        // Zero is accepted and freezes the state's time; playing backwards is not supported.
        if (def.speed < 0) return r.fail(at + ".speed", "must be >= 0");
        bool ok = true;
        if (s.contains("clip") && s.contains("blend")) return r.fail(at, "a state has a clip or a blend, not both");
        if (s.contains("clip")) {
            def.clip = loadStateClip(r, s["clip"], at + ".clip", load, ok);
            if (!ok) return false;
        } else if (s.contains("blend")) {
            const Json& b = s["blend"];
            std::string param;
            if (!b.is_object() || !b.contains("parameter") || !b.contains("children") || !b["children"].is_array() ||
                b["children"].empty())
                return r.fail(at + ".blend", "expected {\"parameter\": name, \"children\": [{\"clip\", \"threshold\"}]}");
            if (!r.string(b["parameter"], at + ".blend.parameter", param)) return false;
            // Only declared parameters are found here. Those the state machine creates from clip
            // curves do not exist yet, so a blend on a curve needs a float of that name in the
            // file.
            def.blendParameter = c.findParameter(param);
            if (def.blendParameter < 0 || c.parameters[size_t(def.blendParameter)].type != ParameterType::Float)
                return r.fail(at + ".blend.parameter", "no float parameter '" + param + "'");
            const Json& children = b["children"];
            for (size_t k = 0; k < children.size(); ++k) {
                std::string cat = at + ".blend.children[" + std::to_string(k) + "]";
                BlendChild child;
                if (!children[k].is_object() || !children[k].contains("clip") || !children[k].contains("threshold"))
                    return r.fail(cat, "expected {\"clip\": path, \"threshold\": value}");
                if (!r.number(children[k]["threshold"], cat + ".threshold", child.threshold)) return false;
                child.clip = loadStateClip(r, children[k]["clip"], cat + ".clip", load, ok);
                if (!ok) return false;
                def.blend.push_back(child);
            }
            // The weight search walks neighbouring thresholds and needs them ascending: children
            // at 4, 0 and 2 are stored as 0, 2 and 4. The stable sort keeps file order among equal
            // thresholds.
            std::stable_sort(def.blend.begin(), def.blend.end(),
                             [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
        }
        c.states.push_back(std::move(def));
    }
    return true;
}

// Checks the mode against the parameter's type, so evaluation can compare the stored number
// without looking at the type again. The parameter must be declared in the file, as for blends.
bool readCondition(Reader& r, const Json& j, const std::string& at, const AnimatorController& c,
                   ConditionDef& out) {
    std::string param, mode;
    if (!j.is_object() || !j.contains("parameter") || !j.contains("mode"))
        return r.fail(at, "expected {\"parameter\": name, \"mode\": \"if\"|\"ifNot\"|\"greater\"|\"less\"}");
    if (!r.string(j["parameter"], at + ".parameter", param) || !r.string(j["mode"], at + ".mode", mode)) return false;
    out.parameter = c.findParameter(param);
    if (out.parameter < 0) return r.fail(at + ".parameter", "no parameter '" + param + "'");
    bool isFloat = c.parameters[size_t(out.parameter)].type == ParameterType::Float;
    if (mode == "if" || mode == "ifNot") {
        if (isFloat) return r.fail(at + ".mode", "\"" + mode + "\" needs a bool or trigger parameter");
        out.mode = mode == "if" ? ConditionMode::If : ConditionMode::IfNot;
    } else if (mode == "greater" || mode == "less") {
        if (!isFloat) return r.fail(at + ".mode", "\"" + mode + "\" needs a float parameter");
        out.mode = mode == "greater" ? ConditionMode::Greater : ConditionMode::Less;
        // A comparison must state its threshold, rather than silently testing against 0. For the
        // other two modes a threshold in the file is not read.
        if (!j.contains("threshold")) return r.fail(at + ".threshold", "missing");
        if (!r.number(j["threshold"], at + ".threshold", out.threshold)) return false;
    } else {
        return r.fail(at + ".mode", "expected \"if\", \"ifNot\", \"greater\" or \"less\"");
    }
    // An unset trigger is 0, so such a condition would hold whenever nobody had fired it.
    if (out.mode == ConditionMode::IfNot && c.parameters[size_t(out.parameter)].type == ParameterType::Trigger)
        return r.fail(at + ".mode", "a trigger can only be tested with \"if\"");
    return true;
}

// Runs after the states, since both ends are stored as state indices. Any-state transitions are
// gathered apart from the others because the order of the final list is their priority.
bool readTransitions(Reader& r, const Json& list, AnimatorController& c) {
    if (!list.is_array()) return r.fail("transitions", "expected a list");
    std::vector<TransitionDef> any, own;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& t = list[i];
        std::string at = "transitions[" + std::to_string(i) + "]";
        TransitionDef def;
        std::string from, to;
        if (!t.is_object() || !t.contains("from") || !t.contains("to"))
            return r.fail(at, "expected {\"from\", \"to\", \"conditions\", \"duration\"}");
        if (!r.string(t["from"], at + ".from", from) || !r.string(t["to"], at + ".to", to)) return false;
        // Here -1 means both "any state" and "not found", so the next check compares the name to
        // tell them apart.
        def.from = from == kAnyState ? -1 : c.findState(from);
        if (from != kAnyState && def.from < 0) return r.fail(at + ".from", "no state '" + from + "'");
        def.to = c.findState(to);
        if (def.to < 0) return r.fail(at + ".to", "no state '" + to + "'");
        if (t.contains("duration") && !r.number(t["duration"], at + ".duration", def.duration)) return false;
        if (def.duration < 0) return r.fail(at + ".duration", "must be >= 0");
        if (t.contains("offset") && !r.number(t["offset"], at + ".offset", def.offset)) return false;
        if (!r.flag(t, "fixedDuration", at, def.fixedDuration) ||
            !r.flag(t, "canTransitionToSelf", at, def.canTransitionToSelf))
            return false;
        // An explicit null counts as no exit time. That differs from 0, which is a real exit time
        // and is enough for a transition without conditions.
        if (t.contains("exitTime") && !t["exitTime"].is_null()) {
            float e;
            if (!r.number(t["exitTime"], at + ".exitTime", e)) return false;
            if (e < 0) return r.fail(at + ".exitTime", "must be >= 0");
            def.exitTime = e;
        }
        if (t.contains("conditions")) {
            if (!t["conditions"].is_array()) return r.fail(at + ".conditions", "expected a list");
            for (size_t k = 0; k < t["conditions"].size(); ++k) {
                ConditionDef cond;
                if (!readCondition(r, t["conditions"][k], at + ".conditions[" + std::to_string(k) + "]", c, cond))
                    return false;
                def.conditions.push_back(cond);
            }
        }
        // Without either it would fire on every frame.
        if (def.conditions.empty() && !def.exitTime)
            return r.fail(at, "a transition needs conditions or an exit time");
        (def.from < 0 ? any : own).push_back(def);
    }
    // The state machine takes the first transition that qualifies, so any-state ones win. A file
    // listing A to B, Any to C, B to A is stored as Any to C, A to B, B to A.
    c.transitions = std::move(any);
    c.transitions.insert(c.transitions.end(), own.begin(), own.end());
    return true;
}

}  // namespace

// A linear search by exact name. The reserved any-state name is never found, because reading
// refuses a state called that.
int AnimatorController::findState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return int(i);
    return -1;
}

// The pointers are borrowed from the states' shared clips and stay valid only while those states
// hold them. Null clips are skipped, and a clip used by several states appears once, at its first
// use.
std::vector<const AnimationClip*> AnimatorController::clips() const {
    std::vector<const AnimationClip*> out;
    auto add = [&](const std::shared_ptr<const AnimationClip>& c) {
        if (c && std::find(out.begin(), out.end(), c.get()) == out.end()) out.push_back(c.get());
    };
    for (const StateDef& s : states) {
        add(s.clip);
        for (const BlendChild& b : s.blend) add(b.clip);
    }
    return out;
}

// Returns a controller only when the whole description is valid; a partly filled one is dropped on
// any fault.
std::shared_ptr<AnimatorController> AnimatorController::read(const Json& j, const std::string& name,
                                                             const std::string& source,
                                                             const ClipLoader& loadClip, std::string& error) {
    // The reader writes only into an empty error, so text left from an earlier call would hide the
    // new fault.
    error.clear();
    Reader r(source, error);
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    if (!j.is_object()) {
        r.fail("", "a controller file holds one object");
        return nullptr;
    }
    if (j.contains("parameters") && !readParameters(r, j["parameters"], *c)) return nullptr;
    if (!j.contains("states")) {
        r.fail("states", "missing");
        return nullptr;
    }
    if (!readStates(r, j["states"], loadClip, *c)) return nullptr;
    if (j.contains("transitions") && !readTransitions(r, j["transitions"], *c)) return nullptr;
    // Without this key the first state in the file is the default.
    if (j.contains("defaultState")) {
        std::string d;
        if (!r.string(j["defaultState"], "defaultState", d)) return nullptr;
        c->defaultState = c->findState(d);
        if (c->defaultState < 0) {
            r.fail("defaultState", "no state '" + d + "'");
            return nullptr;
        }
    }
    return c;
}

}  // namespace sl
