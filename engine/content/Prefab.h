#pragma once
// A prefab: an object tree read from a content file, parsed once and instantiated many times.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace sl {

class Prefab {
public:
    Prefab(std::string path, std::string file, std::shared_ptr<const nlohmann::json> root);
    /// Resource path ("car/SmashCar3") or scene name.
    const std::string& path() const { return path_; }
    /// File it came from, for messages.
    const std::string& file() const { return file_; }
    const nlohmann::json& root() const { return *root_; }

private:
    std::string path_;
    std::string file_;
    std::shared_ptr<const nlohmann::json> root_;
};

}  // namespace sl
