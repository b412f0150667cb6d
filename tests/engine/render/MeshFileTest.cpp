/*
 * Checks that meshes survive being written to JSON and read back, and that bad files are refused
 * with a message naming the file and the reason. The round-trip and resource tests write
 * MeshPrimitives boxes into temporary directories, then load them through MeshFile directly or
 * through Resources once Renderer has registered its loaders. The parser tests feed inline strings
 * to MeshFile::parse. The last test reads the car bodies from the source tree and checks the
 * winding and texture layout that painting relies on.
 */
#include "engine/render/MeshFile.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Renderer.h"

namespace fs = std::filesystem;
using namespace sl;

namespace {

// Deletes whatever an earlier run left, so a test can't pass on old files. Each caller needs a
// name of its own, because a second call with the same name wipes the first one's files.
fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("sl_meshfile_" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(MeshFile, RoundTripKeepsEveryAttributeAndSubMeshes) {
    auto box = MeshPrimitives::box(Vec3(2, 1, 4), Vec4(0.8f, 0.2f, 0.1f, 1));
    // An odd value on one vertex shows that the coordinates really come from the file and are not
    // regenerated or filled with defaults.
    box->uvs[3] = Vec2(0.25f, 0.75f);
    // The box has 36 indices, so the two parts hold 12 and 24. Together they cover the index array
    // exactly; a range running past its end would be refused on reading.
    box->subMeshes = {{0, 12}, {12, uint32_t(box->indices.size()) - 12}};
    fs::path file = freshDir("roundtrip") / "Box.json";
    std::string error;
    ASSERT_TRUE(MeshFile::write(*box, file.string(), error)) << error;

    auto back = MeshFile::read(file.string(), error);
    ASSERT_TRUE(back) << error;
    // Must hold before the loop, which indexes the arrays read back by the original's vertex
    // count.
    ASSERT_EQ(back->positions.size(), box->positions.size());
    for (size_t i = 0; i < box->positions.size(); ++i) {
        // Exact equality means the text form must carry enough digits to restore the same float.
        EXPECT_EQ(back->positions[i], box->positions[i]) << i;
        EXPECT_EQ(back->normals[i], box->normals[i]) << i;
        EXPECT_EQ(back->uvs[i], box->uvs[i]) << i;
        EXPECT_EQ(back->colors[i], box->colors[i]) << i;
    }
    EXPECT_EQ(back->indices, box->indices);
    ASSERT_EQ(back->subMeshCount(), 2);
    EXPECT_EQ(back->subMesh(1).indexStart, 12u);
    EXPECT_EQ(back->bounds().max, box->bounds().max);
}

TEST(MeshFile, MinimalFileGetsNormalsAndDefaults) {
    std::string error;
    // With the corners in the order given, the edges from the first one are (0,0,1) and (1,0,0),
    // and their cross product is (0,1,0). The generated normals must therefore lie along Y.
    auto m = MeshFile::parse(R"({"positions":[0,0,0, 0,0,1, 1,0,0],"indices":[0,1,2]})",
                             "tri.json", error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->normals.size(), 3u);
    // Clockwise seen from above in a left-handed frame faces +Y.
    EXPECT_NEAR(std::abs(m->normals[0].y), 1.0f, 1e-5f);
    // Attributes missing from the file are filled in with one entry per vertex, so the arrays stay
    // parallel.
    EXPECT_EQ(m->uvs.size(), 3u);
    EXPECT_EQ(m->colors.size(), 3u);
}

TEST(MeshFile, BrokenFilesAreRejectedWithTheFileNamed) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The rows go from the whole document down to single values. Three vertices allow indices 0 to
    // 2, so 7 is out of range; they need six uv numbers, so two are too few; and a submesh of 6
    // indices runs past the 3 that exist.
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {"[1,2,3]", "not an object"},
        {R"({"indices":[]})", "positions"},
        {R"({"positions":[0,0,0]})", "indices"},
        {R"({"positions":[0,0,0, 1,0],"indices":[]})", "multiple of 3"},
        {R"({"positions":[0,0,"x"],"indices":[]})", "not a number"},
        {R"({"positions":[0,0,0, 0,0,1, 1,0,0],"indices":[0,1,7]})", "out of range"},
        {R"({"positions":[0,0,0, 0,0,1, 1,0,0],"indices":[0,1,-1]})", "non-negative"},
        {R"({"positions":[0,0,0, 0,0,1, 1,0,0],"uvs":[0,0],"indices":[0,1,2]})", "uvs size"},
        {R"({"positions":[0,0,0, 0,0,1, 1,0,0],"indices":[0,1,2],"submeshes":[{"start":0,"count":6}]})",
         "past"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(MeshFile::parse(c.text, "meshes/Bad.json", error)) << c.text;
        EXPECT_NE(error.find("meshes/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(MeshFile::read("/nonexistent/dir/Gone.json", error));
    EXPECT_NE(error.find("Gone.json"), std::string::npos);
}

TEST(MeshFile, ResourcesLoadMeshPathsAndPrimitives) {
    fs::path root = freshDir("resources");
    fs::create_directories(root / "meshes");
    std::string error;
    ASSERT_TRUE(MeshFile::write(*MeshPrimitives::box(), (root / "meshes" / "Cube.json").string(), error));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(root / "meshes" / "Broken.json") << "{";

    Resources res(root.string());
    // Has to come before the first loadAsset, since it tells this Resources object how to load
    // meshes.
    Renderer::registerLoaders(res);
    auto cube = res.loadAsset<Mesh>("meshes/Cube", error);
    ASSERT_TRUE(cube) << error;
    EXPECT_EQ(cube->vertexCount(), MeshPrimitives::box()->vertexCount());
    EXPECT_TRUE(res.loadAsset<Mesh>("primitive:box?size=1,2,3", error)) << error;
    error.clear();
    EXPECT_FALSE(res.loadAsset<Mesh>("meshes/Broken", error));
    // The request had no extension, yet the message must name the actual file.
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
}

TEST(MeshFile, GeneratedCarBodiesArePaintable) {
    // The painter maps a hit's texture coordinate back to one spot on the car: no two faces
    // may share texture space, and every face must wind outwards so it is drawn and hit.
    int bodies = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(STUNTLINE_SOURCE_DIR) / "content/meshes/car")) {
        if (entry.path().filename().string().find("Body.json") == std::string::npos) continue;
        // Counted so that an empty or renamed directory can't let the test pass without checking a
        // single mesh.
        ++bodies;
        SCOPED_TRACE(entry.path().filename().string());
        std::string error;
        auto mesh = MeshFile::read(entry.path().string(), error);
        ASSERT_TRUE(mesh) << error;
        // One triangle with the smallest rectangle, lo to hi, that encloses its texture
        // coordinates.
        struct Tri {
            uint32_t v[3];
            Vec2 lo, hi;
        };
        std::vector<Tri> tris;
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            // The rectangle starts inside out, with lo at 2 and hi at -1, so the first corner
            // inside [0,1] replaces both ends.
            Tri t{{mesh->indices[i], mesh->indices[i + 1], mesh->indices[i + 2]}, Vec2(2), Vec2(-1)};
            const Vec3 &a = mesh->positions[t.v[0]], &b = mesh->positions[t.v[1]], &c = mesh->positions[t.v[2]];
            // The cross product of the two edges points to the side the triangle faces, so it must
            // agree with the stored normal. A triangle without area gives 0 and fails too.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), mesh->normals[t.v[0]]), 0) << "triangle " << i / 3;
            for (uint32_t v : t.v) {
                t.lo = glm::min(t.lo, mesh->uvs[v]);
                t.hi = glm::max(t.hi, mesh->uvs[v]);
            }
            EXPECT_GE(t.lo.x, 0);
            EXPECT_GE(t.lo.y, 0);
            EXPECT_LE(t.hi.x, 1);
            EXPECT_LE(t.hi.y, 1);
            tris.push_back(t);
        }
        // Counts vertex indices in common. Vertices at the same position but with different
        // indices do not count as shared.
        auto shareEdge = [](const Tri& p, const Tri& q) {
            int shared = 0;
            for (uint32_t a : p.v)
                for (uint32_t b : q.v) shared += a == b;
            return shared >= 2;  // the two halves of one face
        };
        for (size_t i = 0; i < tris.size(); ++i)
            for (size_t j = i + 1; j < tris.size(); ++j) {
                const Tri &p = tris[i], &q = tris[j];
                // Compares the enclosing rectangles, not the triangles themselves, so the two
                // halves of a rectangular face overlap and need the shareEdge exemption. The
                // margin lets neighbours touch: for spans 0 to 0.5 and 0.5 to 1 the test 0.5 <
                // 0.49999 is false.
                bool overlap = p.lo.x < q.hi.x - 1e-5f && q.lo.x < p.hi.x - 1e-5f &&
                               p.lo.y < q.hi.y - 1e-5f && q.lo.y < p.hi.y - 1e-5f;
                EXPECT_FALSE(overlap && !shareEdge(p, q)) << "triangles " << i << " and " << j
                                                           << " share texture space";
            }
    }
    EXPECT_GT(bodies, 0) << "no generated car bodies under content/meshes/car";
}

}  // namespace
