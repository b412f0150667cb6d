#pragma once
// Triangle geometry: positions, normals, UVs, vertex colours and indices, with optional
// sub-meshes (one per material slot). Built by the primitive generators or at run time; the
// GPU copy follows the CPU data on the next draw after markChanged().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace sl {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    /// World bounds of these local bounds under a transform (box of the 8 moved corners).
    Bounds transformed(const Mat4& m) const;
    void encapsulate(const Vec3& p);
};

struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty: computed by recalculateNormals()
    std::vector<Vec2> uvs;      // empty: all (0, 0)
    std::vector<Vec4> colors;   // empty: all white
    std::vector<uint32_t> indices;
    /// Per-vertex slot in a render group's matrix palette (empty: not skinned, all 0).
    std::vector<uint8_t> bones;
    /// Index ranges per material slot; empty means one slot over all indices.
    std::vector<SubMesh> subMeshes;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    int subMeshCount() const { return subMeshes.empty() ? 1 : int(subMeshes.size()); }
    SubMesh subMesh(int i) const;

    /// Smooth normals from the triangles (shared vertices averaged, area weighted).
    void recalculateNormals();
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    /// Appends another mesh moved by `m` (used by the primitive builders and batching).
    void append(const Mesh& other, const Mat4& m = Mat4(1.0f), const Vec4& tint = Vec4(1));
    /// Appends only the triangles of one of the other mesh's sub-meshes, moved by `m`; with
    /// `bone` >= 0 its vertices take that palette slot.
    void appendSubMesh(const Mesh& other, int subMesh, const Mat4& m, int bone = -1);
    /// Sets every vertex colour.
    void setColor(const Vec4& color);
    /// Fills missing attributes, fixes the bounds and schedules a GPU upload.
    void markChanged();
    /// Whether the data is consistent (attribute sizes, indices in range).
    bool valid(std::string* why = nullptr) const;

    uint64_t version() const { return version_; }
    /// Render module internal: the vertex array, uploading pending data first; 0 without GL.
    unsigned glVertexArray() const;

private:
    void releaseGl() const;
    Bounds bounds_;
    uint64_t version_ = 1;
    mutable unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    mutable uint64_t glGeneration_ = 0;
    mutable uint64_t uploadedVersion_ = 0;
};

}  // namespace sl
