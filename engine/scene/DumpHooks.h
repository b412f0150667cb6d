#pragma once
// What one engine's dump shows beyond the engine's own state: modules and the game add probes
// here (the global game state's fields, per-object entries such as velocity or a widget's
// rect), so the dump grows with the game instead of being a hand-kept list. Each engine has
// its own hooks: two engines in one process never see each other's.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sl {

class GameObject;

class DumpHooks {
public:
    using ConfigProbe = std::function<void(nlohmann::json& out)>;
    using ObjectProbe = std::function<void(const GameObject& object, nlohmann::json& entry)>;
    using ObjectFilter = std::function<bool(const GameObject& object)>;

    /// Adds (or replaces) the "config" entry `name`: `write` fills its value.
    void addConfigField(const std::string& name, ConfigProbe write);
    /// Adds a per-object probe; it may add keys ("velocity", "rect", "text") to the entry.
    void addObjectProbe(ObjectProbe probe) { objects_.push_back(std::move(probe)); }
    /// Whether an object counts as interesting beyond roots and behaviours (a widget, ...).
    void addObjectFilter(ObjectFilter filter) { filters_.push_back(std::move(filter)); }

    const std::vector<std::pair<std::string, ConfigProbe>>& configFields() const { return config_; }
    const std::vector<ObjectProbe>& objectProbes() const { return objects_; }
    const std::vector<ObjectFilter>& objectFilters() const { return filters_; }

private:
    std::vector<std::pair<std::string, ConfigProbe>> config_;
    std::vector<ObjectProbe> objects_;
    std::vector<ObjectFilter> filters_;
};

}  // namespace sl
