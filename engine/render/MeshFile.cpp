/*
 * Converts meshes to and from JSON text and files. parse() reads each attribute as a flat list of
 * floats, checks the counts, groups the numbers into vectors, and lets Mesh::valid() judge the
 * whole before markChanged() completes it. A failed check returns null with a reason, so a
 * half-read mesh does not reach the caller. read() and write() only add file access around parse()
 * and toJson().
 */
#include "engine/render/MeshFile.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace sl {
namespace {

using nlohmann::json;

// Reads a flat number array of `stride` components per element; false with a reason when a
// value is not a number or the length is not a multiple of the stride.
bool readFloats(const json& j, const char* key, size_t stride, std::vector<float>& out,
                std::string& why) {
    // A missing key succeeds with an empty list, which Mesh takes as an attribute left at its
    // default. Required keys are therefore checked separately in parse().
    out.clear();
    if (!j.contains(key)) return true;
    const json& a = j[key];
    if (!a.is_array()) {
        why = std::string("\"") + key + "\" is not an array";
        return false;
    }
    if (a.size() % stride != 0) {
        why = std::string("\"") + key + "\" has " + std::to_string(a.size()) +
              " numbers, not a multiple of " + std::to_string(stride);
        return false;
    }
    out.reserve(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        float v;
        if (!jsonFloat(a[i], v)) {
            why = std::string("\"") + key + "\"[" + std::to_string(i) + "] is not a number within a float's range";
            return false;
        }
        out.push_back(v);
    }
    return true;
}

// Relies on readFloats having checked the stride; leftover numbers would be dropped by the
// division. Six floats grouped as Vec3 give two elements.
template <class V>
std::vector<V> group(const std::vector<float>& f) {
    constexpr int n = V::length();
    std::vector<V> out(f.size() / n);
    for (size_t i = 0; i < out.size(); ++i)
        for (int c = 0; c < n; ++c) out[i][c] = f[i * n + c];
    return out;
}

// The inverse of group(): components are written out one after another, vector by vector.
template <class V>
json flat(const std::vector<V>& v) {
    json a = json::array();
    for (const V& e : v)
        for (int c = 0; c < V::length(); ++c) a.push_back(e[c]);
    return a;
}

}  // namespace

std::shared_ptr<Mesh> MeshFile::parse(const std::string& text, const std::string& fileLabel,
                                      std::string& error) {
    json j;
    std::string parseError;
    auto fail = [&](const std::string& why) -> std::shared_ptr<Mesh> {
        error = "mesh file " + fileLabel + ": " + why;
        return nullptr;
    };
    if (!parseJsonText(text, fileLabel, j, parseError)) {
        // The label was passed to parseJsonText, so it is not added here as fail() would do.
        error = "mesh file " + parseError;
        return nullptr;
    }
    if (!j.is_object()) return fail("top level is not an object");
    if (!j.contains("positions")) return fail("missing \"positions\"");
    if (!j.contains("indices")) return fail("missing \"indices\"");

    std::vector<float> pos, nrm, uv, col;
    std::string why;
    if (!readFloats(j, "positions", 3, pos, why) || !readFloats(j, "normals", 3, nrm, why) ||
        !readFloats(j, "uvs", 2, uv, why) || !readFloats(j, "colors", 4, col, why))
        return fail(why);

    auto mesh = std::make_shared<Mesh>();
    // Has to come before value(), which throws when the key exists with a type that cannot become
    // a string.
    if (j.contains("name") && !j["name"].is_string()) return fail("\"name\" is not a string");
    mesh->name = j.value("name", fileLabel);
    mesh->positions = group<Vec3>(pos);
    mesh->normals = group<Vec3>(nrm);
    mesh->uvs = group<Vec2>(uv);
    mesh->colors = group<Vec4>(col);

    const json& idx = j["indices"];
    if (!idx.is_array()) return fail("\"indices\" is not an array");
    if (idx.size() % 3 != 0) return fail("\"indices\" count is not a multiple of 3");
    mesh->indices.reserve(idx.size());
    for (size_t i = 0; i < idx.size(); ++i) {
        // The parser stores only whole numbers without a minus sign as unsigned, so -1 and 3.0 are
        // both refused here.
        if (!idx[i].is_number_unsigned())
            return fail("\"indices\"[" + std::to_string(i) + "] is not a non-negative integer");
        mesh->indices.push_back(idx[i].get<uint32_t>());
    }

    if (j.contains("submeshes")) {
        const json& subs = j["submeshes"];
        if (!subs.is_array()) return fail("\"submeshes\" is not an array");
        for (size_t i = 0; i < subs.size(); ++i) {
            const json& s = subs[i];
            // A missing key yields a null value here, so one test covers both absent and wrongly
            // typed numbers. The object test goes first because value() throws on anything else.
            if (!s.is_object() || !s.value("start", json()).is_number_unsigned() ||
                !s.value("count", json()).is_number_unsigned())
                return fail("\"submeshes\"[" + std::to_string(i) + "] needs start and count");
            SubMesh sm{s["start"].get<uint32_t>(), s["count"].get<uint32_t>()};
            // Added as size_t so that on 64-bit builds two large 32-bit numbers do not wrap to a
            // small sum and pass.
            if (size_t(sm.indexStart) + sm.indexCount > mesh->indices.size())
                return fail("\"submeshes\"[" + std::to_string(i) + "] runs past the indices");
            mesh->subMeshes.push_back(sm);
        }
    }

    // Must run before markChanged(), which would pad or cut a mismatched attribute without a word:
    // 4 positions with 3 UVs are an error here and would become 4 UVs there.
    if (!mesh->valid(&why)) return fail(why);
    if (mesh->normals.empty()) mesh->recalculateNormals();
    // Also fills absent UVs with (0, 0) and colours with white, so writing a parsed mesh back out
    // stores these arrays even if its source had none.
    mesh->markChanged();
    return mesh;
}

std::shared_ptr<Mesh> MeshFile::read(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "mesh file " + file + ": cannot be opened";
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file, error);
}

// Empty optional attributes are left out, as parse() allows. Bone slots have no place in the
// format and are not written.
std::string MeshFile::toJson(const Mesh& mesh) {
    json j;
    if (!mesh.name.empty()) j["name"] = mesh.name;
    j["positions"] = flat(mesh.positions);
    if (!mesh.normals.empty()) j["normals"] = flat(mesh.normals);
    if (!mesh.uvs.empty()) j["uvs"] = flat(mesh.uvs);
    if (!mesh.colors.empty()) j["colors"] = flat(mesh.colors);
    j["indices"] = mesh.indices;
    if (!mesh.subMeshes.empty()) {
        json subs = json::array();
        for (const SubMesh& s : mesh.subMeshes)
            subs.push_back({{"start", s.indexStart}, {"count", s.indexCount}});
        j["submeshes"] = subs;
    }
    return j.dump();
}

bool MeshFile::write(const Mesh& mesh, const std::string& file, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The text is built only when the file could be opened; the test below then covers a failed
    // open and a write error seen so far.
    if (out) out << toJson(mesh);
    if (!out) {
        error = "mesh file " + file + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace sl
