#pragma once
// Triangle mesh input for mesh colliders: positions, three indices per triangle and optional
// per-vertex texture coordinates (kept so ray hits can report the UV under the hit point).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace sl {

struct MeshShape {
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;  // three per triangle
    std::vector<Vec2> uvs;          // one per position, or empty

    size_t triangleCount() const { return indices.size() / 3; }
    /// Empty when the mesh is usable, otherwise what is wrong with it.
    std::string validate() const;
};

}  // namespace sl
