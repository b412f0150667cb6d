#pragma once
// A level file (content/levels/<ladder>/<NN>.json, written by hand: docs/levels.md) turned into
// the level's object tree when a scene instances it as the prefab "levels/<ladder>/<NN>": the
// course pieces of the kit (CourseKit) and the "Race" object that carries the race
// (MissionSmash, its checkpoints, start line, pick-ups and zones) and its racing line.
#include <string>

#include <nlohmann/json.hpp>

namespace sl {
class Resources;
}

class LevelBuilder {
public:
    /// Prefab paths under this prefix are level files under content/levels/.
    static constexpr const char* kPrefix = "levels/";

    /// Builds the object tree of the parsed level `level` read from `file`; false with a fault
    /// naming the file and the field in `error`.
    static bool Build(const nlohmann::json& level, const std::string& file, nlohmann::json& out,
                      std::string& error);
    /// Reads and builds the level file of prefab path `path` ("levels/story/01").
    static bool Load(sl::Resources& resources, const std::string& path, nlohmann::json& out,
                     std::string& file, std::string& error);
};
