/*
 * Keeps triangle data in CPU arrays and copies it to OpenGL when a vertex array is asked for.
 * Editing code fills the public arrays and then calls markChanged(), which evens out the attribute
 * sizes, renews the bounds and raises the version. glVertexArray() compares that version with the
 * uploaded one and rebuilds the buffers only when they differ. The GL names also carry the
 * generation of the context that made them, so names from a lost context are dropped and never
 * deleted in a new one.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>

#include "engine/platform/GlContext.h"

namespace sl {

Bounds Bounds::transformed(const Mat4& m) const {
    Bounds out;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose min or max per axis: i = 5 (binary 101) gives max.x,
        // min.y, max.z. The result drops w without dividing, so m has to be an affine transform.
        Vec3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        Vec3 w = Vec3(m * Vec4(c, 1.0f));
        // Starts from the first corner because a default Bounds is the point (0, 0, 0), which
        // would otherwise be drawn into the box.
        if (i == 0)
            out.min = out.max = w;
        else
            out.encapsulate(w);
    }
    return out;
}

void Bounds::encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

Mesh::~Mesh() { releaseGl(); }

SubMesh Mesh::subMesh(int i) const {
    if (subMeshes.empty()) return {0, uint32_t(indices.size())};
    // Out-of-range slots are clamped: with three sub-meshes, slot 7 gives the last and slot -1 the
    // first.
    return subMeshes[size_t(std::clamp(i, 0, int(subMeshes.size()) - 1))];
}

void Mesh::recalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Runs on data that valid() has not checked, so triangles with an index past the positions
        // are skipped.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Clockwise front faces (left-handed): (b - a) x (c - a) points outwards.
        Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is left unnormalized: its length is twice the triangle's area, which
        // gives larger triangles more weight at a shared vertex.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float l = glm::length(n);
        // Vertices that no triangle uses, or whose normals cancel out, have no direction to
        // normalize and get straight up.
        n = l > 1e-12f ? n / l : Vec3(0, 1, 0);
    }
}

void Mesh::recalculateBounds() {
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    bounds_.min = bounds_.max = positions[0];
    for (const auto& p : positions) bounds_.encapsulate(p);
}

void Mesh::appendSubMesh(const Mesh& other, int subMesh, const Mat4& m, int bone) {
    const SubMesh sm = other.subMesh(subMesh);
    const size_t base = positions.size();
    if (sm.indexStart == 0 && sm.indexCount == other.indices.size()) {
        append(other, m);
    } else {
        // The part keeps all vertices of the other mesh, used or not, so the selected indices stay
        // valid without remapping.
        Mesh part;
        part.positions = other.positions;
        part.normals = other.normals;
        part.uvs = other.uvs;
        part.colors = other.colors;
        part.indices.assign(other.indices.begin() + sm.indexStart,
                            other.indices.begin() + sm.indexStart + sm.indexCount);
        append(part, m);
    }
    // An empty bones array means not skinned, and it stays that way until some part brings a slot.
    if (bone < 0 && bones.empty()) return;
    // The order matters: first the older vertices without a slot get 0, then only the new ones
    // take bone. Appending 8 vertices to 4 without slots gives four zeros and eight times bone. A
    // negative bone on a mesh that already has slots becomes 0.
    bones.resize(base, 0);
    bones.resize(positions.size(), uint8_t(std::clamp(bone, 0, 255)));
}

// Leaves bones, sub-meshes, bounds and version alone, so call markChanged() once all parts have
// been added.
void Mesh::append(const Mesh& other, const Mat4& m, const Vec4& tint) {
    uint32_t base = uint32_t(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling: with x doubled, a
    // normal along (1, 1, 0) turns towards (0.5, 1, 0), not (2, 1, 0).
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // Keep attribute arrays parallel even when one side had them empty.
    normals.resize(positions.size(), Vec3(0, 1, 0));
    uvs.resize(positions.size(), Vec2(0));
    colors.resize(positions.size(), Vec4(1));
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vec3(m * Vec4(other.positions[i], 1.0f)));
        Vec3 n = i < other.normals.size() ? other.normals[i] : Vec3(0, 1, 0);
        Vec3 tn = nm * n;
        float l = glm::length(tn);
        normals.push_back(l > 1e-12f ? tn / l : Vec3(0, 1, 0));
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0));
        colors.push_back((i < other.colors.size() ? other.colors[i] : Vec4(1)) * tint);
    }
    // A mirroring matrix flips the winding; swap two corners to keep faces outwards.
    bool flip = glm::determinant(glm::mat3(m)) < 0;
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[flip ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[flip ? i + 1 : i + 2]);
    }
}

void Mesh::setColor(const Vec4& color) { colors.assign(positions.size(), color); }

void Mesh::markChanged() {
    // Normals are recomputed only when their count differs. After moving existing vertices, call
    // recalculateNormals() first, or the old normals stay.
    if (normals.size() != positions.size()) recalculateNormals();
    uvs.resize(positions.size(), Vec2(0));
    colors.resize(positions.size(), Vec4(1));
    if (!bones.empty()) bones.resize(positions.size(), 0);
    recalculateBounds();
    ++version_;
}

// An empty attribute array passes, since it stands for the defaults; one that is filled must match
// the positions exactly.
bool Mesh::valid(std::string* why) const {
    auto fail = [&](const char* m) {
        if (why) *why = m;
        return false;
    };
    size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return fail("normals size differs from positions");
    if (!uvs.empty() && uvs.size() != n) return fail("uvs size differs from positions");
    if (!colors.empty() && colors.size() != n) return fail("colors size differs from positions");
    if (!bones.empty() && bones.size() != n) return fail("bones size differs from positions");
    if (indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
    for (uint32_t i : indices)
        if (i >= n) return fail("index out of range");
    for (const auto& s : subMeshes)
        if (size_t(s.indexStart) + s.indexCount > indices.size())
            return fail("sub-mesh past the index list");
    return true;
}

// ---- GPU copy -------------------------------------------------------------------------------

namespace {
// Interleaved upload layout of 40 bytes: 12 position, 12 normal, 8 UV, 4 colour, 4 bone. The
// attribute pointers in glVertexArray() take their offsets from it, so a changed field type needs
// a matching change there.
struct GpuVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
    uint8_t bone[4];  // palette slot in [0]; the rest pads to four bytes
};
}  // namespace

void Mesh::releaseGl() const {
    // GL names are plain numbers that a new context hands out again, so deleting names from an
    // older generation could destroy another object's buffers.
    if (vao_ && glGeneration_ == GlContext::generation() && GlContext::alive()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
    vao_ = vbo_ = ibo_ = 0;
}

unsigned Mesh::glVertexArray() const {
    if (!GlContext::alive()) return 0;
    if (glGeneration_ != GlContext::generation()) vao_ = vbo_ = ibo_ = uploadedVersion_ = 0;
    if (vao_ && uploadedVersion_ == version_) return vao_;
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
    }
    glGeneration_ = GlContext::generation();
    std::vector<GpuVertex> verts(positions.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        GpuVertex& v = verts[i];
        Vec3 n = i < normals.size() ? normals[i] : Vec3(0, 1, 0);
        Vec2 uv = i < uvs.size() ? uvs[i] : Vec2(0);
        // Clamped because converting a float outside a byte's range is undefined in C++. The added
        // 0.5 below rounds to nearest: 0.5 becomes 128.
        Vec4 c = glm::clamp(i < colors.size() ? colors[i] : Vec4(1), Vec4(0), Vec4(1));
        for (int k = 0; k < 3; ++k) {
            v.pos[k] = positions[i][k];
            v.normal[k] = n[k];
        }
        v.uv[0] = uv.x;
        v.uv[1] = uv.y;
        for (int k = 0; k < 4; ++k) v.color[k] = uint8_t(c[k] * 255.0f + 0.5f);
        v.bone[0] = i < bones.size() ? bones[i] : 0;
        v.bone[1] = v.bone[2] = v.bone[3] = 0;
    }
    // The vertex array is bound first because it records the index buffer binding and the
    // attribute pointers set up below.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(GpuVertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(GpuVertex, color));
    // The slot as a float (0..255): ES 3.0 and GL 3.3 read it alike, no integer attributes.
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, (void*)offsetof(GpuVertex, bone));
    // Unbound so that a later index buffer binding elsewhere does not replace the one recorded
    // here.
    glBindVertexArray(0);
    uploadedVersion_ = version_;
    return vao_;
}

}  // namespace sl
