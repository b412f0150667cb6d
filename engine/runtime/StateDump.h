#pragma once
// The dump of a run: the engine's own state plus what the engine's DumpHooks add (see
// docs/running.md for the shape).
#include <nlohmann/json_fwd.hpp>

namespace sl {

class Engine;

class StateDump {
public:
    /// The whole dump of the run so far (see docs/running.md).
    static nlohmann::json build(Engine& engine);
};

}  // namespace sl
