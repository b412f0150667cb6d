#pragma once
// What a run's dump file shows beyond the engine's own state: modules and the game register
// probes here (the global game state's fields, extra per-object entries such as velocity or
// a widget's rect), so the dump grows with the game instead of being a hand-kept list.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sl {

class Engine;
class GameObject;

class StateDump {
public:
    using ConfigProbe = std::function<void(nlohmann::json& out)>;
    using ObjectProbe = std::function<void(const GameObject& object, nlohmann::json& entry)>;

    /// Adds a "config" entry: `write` fills the value of `name`.
    static void addConfigField(std::string name, ConfigProbe write);
    /// Adds a per-object probe; it may add keys ("velocity", "rect", "text") to the entry.
    static void addObjectProbe(ObjectProbe probe);
    /// Whether an object counts as interesting beyond roots and behaviours (a widget, ...).
    static void addObjectFilter(std::function<bool(const GameObject&)> filter);

    /// The whole dump of the run so far (see docs/running.md).
    static nlohmann::json build(Engine& engine);
};

}  // namespace sl
