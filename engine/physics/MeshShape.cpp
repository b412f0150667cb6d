/*
 * Checks a mesh before its arrays reach Bullet and returns the first problem found as text.
 */
#include "engine/physics/MeshShape.h"

#include <cmath>

namespace sl {

std::string MeshShape::validate() const {
    if (positions.empty() || indices.empty()) return "mesh has no triangles";
    if (indices.size() % 3 != 0)
        return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    if (!uvs.empty() && uvs.size() != positions.size())
        return "uv count " + std::to_string(uvs.size()) + " differs from vertex count " +
               std::to_string(positions.size());
    // Bullet would read past the vertex array on a bad index. With 4 positions the highest valid
    // index is 3.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size())
            return "index " + std::to_string(indices[i]) + " at " + std::to_string(i) +
                   " is out of range";
    for (const Vec3& p : positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "mesh has a non-finite vertex";
    // An empty string means that every check passed.
    return {};
}

}  // namespace sl
