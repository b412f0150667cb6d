#pragma once
// Mesh assets stored as JSON under content/meshes/<name>.json, loaded for the path
// "meshes/<name>". Attributes are flat number arrays so generated files stay compact:
//   { "positions": [x,y,z, ...], "normals": [x,y,z, ...], "uvs": [u,v, ...],
//     "colors": [r,g,b,a, ...], "indices": [i0,i1,i2, ...],
//     "submeshes": [{"start": 0, "count": 36}, ...] }
// Only positions and indices are required; missing normals are computed from the triangles.
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace sl {

class MeshFile {
public:
    /// Parses mesh JSON text; null and an error naming `fileLabel` when it is malformed.
    static std::shared_ptr<Mesh> parse(const std::string& text, const std::string& fileLabel,
                                       std::string& error);
    /// Reads a mesh file from disk; null and an error naming the file on failure.
    static std::shared_ptr<Mesh> read(const std::string& file, std::string& error);
    /// The JSON text of a mesh in the format parse() reads.
    static std::string toJson(const Mesh& mesh);
    /// Writes a mesh file; false and an error naming the file on failure.
    static bool write(const Mesh& mesh, const std::string& file, std::string& error);
};

}  // namespace sl
