// The triangles images give for simple, sliced and filled types.
#include "tests/engine/ui/UiTestSupport.h"

#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiSprite.h"

namespace sl::test {
namespace {

// Reduces a mesh to its total area and centre of area, so that image shapes can be checked without
// fixing how they are cut into triangles. The fixture lays out an image of a given size, build()
// has it fill a fresh mesh, and stats() sums that mesh's triangles. Filled images are judged by
// these sums alone; sliced and simple ones also by single vertices, which ties those tests to the
// vertex order within a quad. Changed sizes need updateLayout() before the next build.
struct MeshStats {
    float area = 0;
    Vec2 centroid{0, 0};
    size_t quads = 0;
};

MeshStats stats(const UiMesh& mesh) {
    MeshStats s;
    Vec2 weighted{0, 0};
    for (const UiMesh::Part& p : mesh.parts()) {
        // Comparing i + 2 with the size avoids subtracting from an unsigned size, which would wrap
        // on an empty part.
        for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
            Vec2 a = p.vertices[p.indices[i]].position, b = p.vertices[p.indices[i + 1]].position,
                 c = p.vertices[p.indices[i + 2]].position;
            // Half the cross product of two edges. The absolute value makes winding irrelevant,
            // and overlapping triangles count twice, so an exact total also rules out overlap.
            float area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
            s.area += area;
            // Each triangle's centre is weighted by its area, so the result does not depend on how
            // the shape is split.
            weighted += (a + b + c) / 3.0f * area;
        }
        s.quads += p.vertices.size() / 4;
    }
    // An empty mesh has no area; its centroid stays at zero instead of dividing by it.
    if (s.area > 0) s.centroid = weighted / s.area;
    return s;
}

struct ImageMeshTest : UiFixture {
    UiImage& image(Vec2 size) {
        GameObject& cv = canvas();
        GameObject& go = box(cv, "Image", size);
        // The rectangle must be laid out before populate() is called on the image.
        ui->updateLayout();
        return *go.getComponent<UiImage>();
    }
    UiMesh build(const UiImage& img) {
        UiMesh mesh;
        img.populate(mesh, {});
        return mesh;
    }
};

TEST_F(ImageMeshTest, FilledImagesCoverTheirFillAmount) {
    UiImage& img = image({100, 100});  // local rectangle -50..50
    img.type = ImageType::Filled;
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Vec2 centroid;  // where the filled part lies
    };
    // Centroids follow from the 100 × 100 square: 0.3 from the left fills x from -50 to -20,
    // centred on -35, and 0.25 from the top fills y from 25 to 50, centred on 37.5.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.3f, {-35, 0}},
        {FillMethod::Horizontal, 1, true, 0.3f, {35, 0}},
        {FillMethod::Vertical, 0, true, 0.5f, {0, -25}},
        {FillMethod::Vertical, 1, true, 0.25f, {0, 37.5f}},
        // From the bottom, clockwise on screen: the bottom-left quarter first.
        {FillMethod::Radial360, 0, true, 0.25f, {-25, -25}},
        {FillMethod::Radial360, 0, false, 0.25f, {25, -25}},
        {FillMethod::Radial360, 2, true, 0.25f, {25, 25}},
        {FillMethod::Radial360, 0, true, 0.5f, {-25, 0}},
    };
    for (const Case& c : cases) {
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.setFillAmount(c.amount);
        MeshStats s = stats(build(img));
        SCOPED_TRACE("method " + std::to_string(int(c.method)) + " origin " + std::to_string(c.origin));
        EXPECT_NEAR(s.area, 10000 * c.amount, 1);
        EXPECT_NEAR(s.centroid.x, c.centroid.x, 0.5f);
        EXPECT_NEAR(s.centroid.y, c.centroid.y, 0.5f);
    }
    // Radial sweeps cover exactly their share at every eighth of a turn.
    img.fillMethod = FillMethod::Radial360;
    // Eighths suit a square: each 45° wedge from the centre, starting at the middle of a side,
    // covers 50 × 50 / 2 = 1250. At angles in between, the share of the turn and the share of the
    // area differ.
    for (int eighths = 1; eighths <= 8; ++eighths) {
        img.setFillAmount(float(eighths) / 8);
        EXPECT_NEAR(stats(build(img)).area, 10000.0f * float(eighths) / 8, 1) << eighths << "/8";
    }
    img.setFillAmount(-1);
    EXPECT_TRUE(build(img).empty()) << "fill clamps to 0: nothing drawn";
}

TEST_F(ImageMeshTest, SlicedImagesKeepTheirBorderAndStretchTheMiddle) {
    UiImage& img = image({100, 50});
    auto tex = std::make_shared<Texture>(32, 32);
    img.sprite = std::make_shared<UiSprite>(tex, Vec4(8));
    img.type = ImageType::Sliced;
    UiMesh mesh = build(img);
    ASSERT_EQ(mesh.parts().size(), 1u);
    const auto& v = mesh.parts()[0].vertices;
    ASSERT_EQ(v.size(), 36u) << "nine patches";
    // The bottom-left patch: 8 × 8 units showing the sprite's 8-pixel corner.
    EXPECT_FLOAT_EQ(v[0].position.x, -50);
    // Vertex 2 is the patch's corner opposite vertex 0: -50 + 8 = -42 across and -25 + 8 = -17 up.
    // Its uv is 8 / 32 = 0.25.
    EXPECT_FLOAT_EQ(v[2].position.x, -42);
    EXPECT_FLOAT_EQ(v[2].position.y, -17);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.25f);
    EXPECT_NEAR(stats(mesh).area, 5000, 0.01f);
    // A rectangle smaller than the borders shrinks them together.
    img.rectTransform()->sizeDelta = {10, 10};
    ui->updateLayout();
    // Two 8-unit borders need 16 units but only 10 are there. Corners left at full size would
    // cover 4 × 64 = 256 by themselves, so an area of 100 shows they shrank.
    EXPECT_NEAR(stats(build(img)).area, 100, 0.01f);
}

TEST_F(ImageMeshTest, SimpleImagesUseTheSpritesRectAndTheirColour) {
    UiImage& img = image({40, 20});
    auto tex = std::make_shared<Texture>(64, 32);
    // Pixels 16 to 48 of 64 across give u from 0.25 to 0.75; 16 of 32 in height gives v up to 0.5.
    img.sprite = std::make_shared<UiSprite>(tex, Rect{16, 0, 32, 16}, Vec4(0));
    img.color = {1, 0, 0, 0.5f};
    img.setTint({0.5f, 1, 1, 1});
    UiMesh mesh = build(img);
    const auto& v = mesh.parts()[0].vertices;
    EXPECT_EQ(mesh.parts()[0].texture, tex.get());
    EXPECT_FLOAT_EQ(v[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.75f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.5f);
    // Colour and tint are multiplied per channel: red 1 × 0.5, alpha 0.5 × 1.
    EXPECT_EQ(v[0].color, OverlayContext::packColor({0.5f, 0, 0, 0.5f}));
}

}  // namespace
}  // namespace sl::test
