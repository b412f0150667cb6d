// Procedural meshes: consistent data, faces that wind the way the renderer culls, the sizes the
// parameters ask for, and clear errors for bad primitive paths.
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshPrimitives.h"

namespace sl {
namespace {

// A negative component in size means that axis is not checked, which serves shapes whose extent
// has no round value.
struct PrimitiveCase {
    const char* path;
    Vec3 size;       // expected bounding-box size
    bool convex;     // closed convex solid: every face looks away from the centre
};

// With 12 segments the cylinder has corners opposite each other on both axes and is exactly 1
// wide. The cone's 7 segments put no two corners opposite each other, so its width falls short of
// 2 and only the height is checked. The loop measures 2 * (7 + 0.5) = 15 across.
const PrimitiveCase kPrimitives[] = {
    {"primitive:box?size=4,1,10", {4, 1, 10}, true},
    {"primitive:ramp?size=6,2,9", {6, 2, 9}, true},
    {"primitive:wedge?size=1,1,1", {1, 1, 1}, true},
    {"primitive:cylinder?radius=0.5&height=2&segments=12", {1, 2, 1}, true},
    {"primitive:cone?radius=1&height=2&segments=7", {-1, 2, -1}, true},
    {"primitive:cylinder?radius=1&topRadius=0.5&height=1&segments=8", {2, 1, 2}, true},
    {"primitive:quarterpipe?radius=6&width=10&segments=8", {10, 6, 6}, false},
    {"primitive:loop?radius=7&width=5&thickness=0.5&segments=32", {10, 15, 15}, false},
    {"primitive:plane?size=20,30&subdivisions=3", {20, 0, 30}, false},
    {"primitive:terrain?size=100,80&resolution=8&height=5&seed=2", {100, -1, 80}, false},
};

TEST(MeshPrimitives, EveryShapeIsConsistentAndWindsOutwards) {
    for (const auto& c : kPrimitives) {
        SCOPED_TRACE(c.path);
        std::string error;
        auto mesh = MeshPrimitives::fromPath(c.path, error);
        ASSERT_TRUE(mesh) << error;
        std::string why;
        // Must pass before the loops below, which use the indices to read the arrays without
        // checking them.
        ASSERT_TRUE(mesh->valid(&why)) << why;
        ASSERT_GT(mesh->triangleCount(), 0u);
        ASSERT_EQ(mesh->normals.size(), mesh->vertexCount());
        ASSERT_EQ(mesh->uvs.size(), mesh->vertexCount());
        ASSERT_EQ(mesh->colors.size(), mesh->vertexCount());
        Vec3 size = mesh->bounds().max - mesh->bounds().min;
        for (int k = 0; k < 3; ++k)
            if (c.size[k] >= 0) {
                EXPECT_NEAR(size[k], c.size[k], 0.02f) << "axis " << k;
            }
        Vec3 centre = mesh->bounds().center();
        // Bad triangles are counted and not reported one by one, so a shape built inside out gives
        // one failure instead of hundreds.
        int wrong = 0, inward = 0;
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], d = mesh->indices[i + 2];
            Vec3 pa = mesh->positions[a], pb = mesh->positions[b], pc = mesh->positions[d];
            Vec3 faceN = glm::cross(pb - pa, pc - pa);
            // A collapsed triangle has no direction; its dot product of 0 would otherwise be
            // counted as wrong.
            if (glm::length(faceN) < 1e-9f) continue;
            // Clockwise winding (left-handed front faces) must agree with the stored normals.
            Vec3 stored = mesh->normals[a] + mesh->normals[b] + mesh->normals[d];
            // Only the sign matters, so the sum of the three corner normals will do, even on
            // curved surfaces where they differ.
            if (glm::dot(faceN, stored) <= 0) ++wrong;
            // The test is for below zero and not for zero, because the centre of a ramp's bounding
            // box lies on the sloping face itself, where the product is about 0.
            if (c.convex && glm::dot(faceN, (pa + pb + pc) / 3.0f - centre) < 0) ++inward;
        }
        EXPECT_EQ(wrong, 0) << "triangles whose winding disagrees with their normals";
        EXPECT_EQ(inward, 0) << "faces of a convex solid pointing inwards";
        for (const Vec3& n : mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    }
}

TEST(MeshPrimitives, RampRisesTowardsPlusZAndQuarterPipeFacesItsRider) {
    // Shapes are centred on the origin, so a height of 2 runs from -1 at the ground to 1 at the
    // top, and a length of 8 from z = -4 to 4.
    auto ramp = MeshPrimitives::ramp({4, 2, 8});
    float backTop = -1e9f, frontTop = -1e9f;
    for (const Vec3& p : ramp->positions) {
        // The reference selects which of the two maxima this vertex may raise: the back one for
        // negative z, else the front one.
        float& top = p.z < 0 ? backTop : frontTop;
        top = std::max(top, p.y);
    }
    EXPECT_NEAR(backTop, -1, 1e-4f) << "the back edge is at ground level";
    EXPECT_NEAR(frontTop, 1, 1e-4f) << "the front edge is at full height";
    // The riding surface of a quarter pipe faces up at its foot and towards −Z at its lip.
    auto qp = MeshPrimitives::quarterPipe(5, 4, 10);
    bool upAtFoot = false, backAtLip = false;
    for (size_t i = 0; i < qp->vertexCount(); ++i) {
        // A radius of 5 centred on the origin spans y from -2.5 to 2.5, so the limits pick out
        // vertices within 0.01 of the foot and the lip. A component above 0.99 means the normal is
        // within about 8 degrees of the axis.
        if (qp->positions[i].y < -2.49f && qp->normals[i].y > 0.99f) upAtFoot = true;
        if (qp->positions[i].y > 2.49f && qp->normals[i].z < -0.99f) backAtLip = true;
    }
    EXPECT_TRUE(upAtFoot);
    EXPECT_TRUE(backAtLip);
}

TEST(MeshPrimitives, TerrainFollowsItsHeightFieldAndStaysFlatInTheMiddle) {
    HeightField f = MeshPrimitives::noiseField({90, 90}, 9, 12, 4);
    // Checked first because at() reads from this array.
    ASSERT_EQ(f.heights.size(), size_t(f.columns * f.rows));
    EXPECT_FLOAT_EQ(f.at(f.columns / 2, f.rows / 2), 0.0f);
    // Zero is a correct starting value, since the field is known to be 0 in the middle and its
    // maximum can't be lower.
    float highest = 0;
    for (float h : f.heights) highest = std::max(highest, h);
    EXPECT_GT(highest, 1.0f);
    EXPECT_LE(highest, 12.0f);
    auto mesh = MeshPrimitives::terrain(f);
    // Terrain keeps its field heights as they are; it is not centred vertically as the ramp is.
    EXPECT_NEAR(mesh->bounds().max.y, highest, 1e-3f);
    // Each cell between four neighbouring samples gives two triangles, so 3 by 3 samples would
    // make 4 cells and 8 triangles.
    EXPECT_EQ(mesh->triangleCount(), size_t((f.columns - 1) * (f.rows - 1) * 2));
    // A broken field (sizes disagree) gives an empty mesh, not a crash.
    f.heights.pop_back();
    // The result must still be a mesh that can be dereferenced, not a null pointer.
    EXPECT_EQ(MeshPrimitives::terrain(f)->triangleCount(), 0u);
}

TEST(MeshPrimitives, ColoursFromPathsAndGradients) {
    std::string error;
    auto m = MeshPrimitives::fromPath("primitive:box?size=1,2,1&color=#ff0000&topColor=0,0,1", error);
    ASSERT_TRUE(m) << error;
    for (size_t i = 0; i < m->vertexCount(); ++i) {
        // The box is 2 high and centred, so its vertices are at y = -1 or y = 1 and take one of
        // the two colours unmixed. The path also covers both notations, hex for the bottom and
        // decimals for the top.
        Vec4 expect = m->positions[i].y < 0 ? Vec4(1, 0, 0, 1) : Vec4(0, 0, 1, 1);
        EXPECT_NEAR(glm::distance(m->colors[i], expect), 0, 1e-4f);
    }
    Vec4 c;
    EXPECT_TRUE(MeshPrimitives::parseColor("#11223380", c));
    EXPECT_NEAR(c.w, 128 / 255.0f, 1e-4f);
    // These have a wrong number of digits or components, or characters that are not numbers. Only
    // the return value is checked; nothing is promised about c after a failure.
    for (const char* bad : {"#12345", "#ggggggg", "1,2", "red", "1,2,x", ""})
        EXPECT_FALSE(MeshPrimitives::parseColor(bad, c)) << bad;
}

TEST(MeshPrimitives, BadPathsNameTheProblem) {
    struct Case {
        const char* path;
        const char* mentions;
    };
    // Covers an unknown shape, a malformed value, a misspelt key, a key without a value and a path
    // of another kind. The message must point to the part that is wrong.
    const Case cases[] = {
        {"primitive:sphere", "unknown primitive"},
        {"primitive:box?size=1,2", "size"},
        {"primitive:box?size=a,b,c", "size"},
        {"primitive:box?colour=#ff0000", "unknown parameter 'colour'"},
        {"primitive:cylinder?radius", "no value"},
        {"primitive:box?color=blue", "color"},
        {"meshes/Car", "not a primitive"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(MeshPrimitives::fromPath(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.path << ": " << error;
    }
}

TEST(Mesh, AppendMovesGeometryAndKeepsWindingUnderMirroring) {
    auto box = MeshPrimitives::box(Vec3(1));
    Mesh merged;
    merged.append(*box, glm::translate(Mat4(1.0f), Vec3(10, 0, 0)));
    // Scaling x by -1 turns clockwise triangles counter-clockwise. append has to reverse their
    // index order as well as transform the normals, or the mirrored copy would be culled.
    merged.append(*box, glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)));  // mirrored copy
    merged.markChanged();
    EXPECT_EQ(merged.vertexCount(), 2 * box->vertexCount());
    // The first copy reaches 10 + 0.5 on x; the mirrored one stays around the origin, within 0.5.
    EXPECT_NEAR(merged.bounds().max.x, 10.5f, 1e-5f);
    for (size_t i = 0; i < merged.indices.size(); i += 3) {
        Vec3 a = merged.positions[merged.indices[i]], b = merged.positions[merged.indices[i + 1]],
             c = merged.positions[merged.indices[i + 2]];
        Vec3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(n, merged.normals[merged.indices[i]]), 0) << "triangle " << i / 3;
    }
    // With a single vertex only index 0 is valid. The mesh also lacks normals and colours, yet the
    // index is what valid() must name.
    Mesh broken;
    broken.positions = {{0, 0, 0}};
    broken.indices = {0, 0, 5};
    std::string why;
    EXPECT_FALSE(broken.valid(&why));
    EXPECT_EQ(why, "index out of range");
}

}  // namespace
}  // namespace sl
