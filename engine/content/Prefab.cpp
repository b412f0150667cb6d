/*
 * Stores a parsed JSON tree with its names and shares ownership of it.
 */
#include "engine/content/Prefab.h"

#include <nlohmann/json.hpp>

namespace sl {

Prefab::Prefab(std::string path, std::string file, std::shared_ptr<const nlohmann::json> root)
    : path_(std::move(path)), file_(std::move(file)), root_(std::move(root)) {}

}  // namespace sl
