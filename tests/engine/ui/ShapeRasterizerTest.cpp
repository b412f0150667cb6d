// Generated UI pictures: every shape in content/ui draws, shapes have the expected coverage,
// and broken definitions name what is wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/ShapeRasterizer.h"
#include "engine/ui/UiSprite.h"

namespace sl {
namespace {

// Pixels are stored as RGBA bytes, so index 3 is the alpha, from 0 to 255.
int alphaAt(const ShapeImage& s, int x, int y) { return s.image.at(x, y)[3]; }

TEST(ShapeRasterizerTest, EveryContentShapeLoadsAsASprite) {
    Resources resources(STUNTLINE_SOURCE_DIR "/content");
    int count = 0;
    // The sprite name is the path below the content root without its extension, so a new file in
    // this folder is tested without any change here.
    for (auto& entry : std::filesystem::directory_iterator(STUNTLINE_SOURCE_DIR "/content/ui")) {
        std::string name = "ui/" + entry.path().stem().string();
        std::string error;
        auto sprite = UiSprite::load(resources, name, error);
        ASSERT_TRUE(sprite) << name << ": " << error;
        EXPECT_GT(sprite->size().x, 0) << name;
        // Something is drawn, and not everything.
        int opaque = 0;
        const Texture& t = *sprite->texture();
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) opaque += t.getPixel(x, y).a > 0.5f;
        EXPECT_GT(opaque, 0) << name;
        ++count;
    }
    // An empty folder would skip the loop and check nothing, so at least one shape must have been
    // found.
    EXPECT_GT(count, 0);
    std::string error;
    EXPECT_FALSE(UiSprite::load(resources, "ui/NoSuchShape", error));
    EXPECT_NE(error.find("NoSuchShape"), std::string::npos) << error;
}

TEST(ShapeRasterizerTest, ShapesCoverWhatTheyDescribe) {
    ShapeImage s;
    std::string error;
    ASSERT_TRUE(ShapeRasterizer::rasterize(
        {{"shape", "roundedRect"}, {"size", {64, 32}}, {"radius", 12}, {"outline", 2}, {"outlineColor", "#ff0000"}}, s, error))
        << error;
    // The middle of this pixel is about 16.3 from the corner circle's centre at (12, 12), beyond
    // the radius of 12.
    EXPECT_EQ(alphaAt(s, 0, 0), 0) << "rounded corner";
    EXPECT_EQ(alphaAt(s, 32, 16), 255) << "centre";
    EXPECT_EQ(alphaAt(s, 32, 0), 255) << "straight edge";
    // Channel 1 is green, which tells the two colours apart: the red outline has 0, while the
    // fill, left at its default, has 255.
    EXPECT_EQ(s.image.at(32, 0)[1], 0) << "the edge is the outline colour";
    EXPECT_EQ(s.image.at(32, 16)[1], 255) << "the inside is the fill";
    EXPECT_EQ(s.border, Vec4(13)) << "sliced border from the radius";

    ASSERT_TRUE(ShapeRasterizer::rasterize({{"shape", "ring"}, {"size", {40, 40}}, {"thickness", 6}}, s, error));
    // The band takes the outer 6 pixels of a radius of 20, so it lies 14 to 20 from the centre.
    // The pixel at (20, 2) is about 17.5 away.
    EXPECT_EQ(alphaAt(s, 20, 20), 0) << "hole";
    EXPECT_EQ(alphaAt(s, 20, 2), 255) << "band";

    // Part coordinates are fractions of the size. The box fills the picture and the circle cuts a
    // hole of radius 0.25 × 20 = 5 pixels, which takes out (10, 10) but not (1, 1).
    ASSERT_TRUE(ShapeRasterizer::rasterize(
        {{"shape", "parts"}, {"size", {20, 20}}, {"parts", {{{"box", {0.5, 0.5, 1, 1}}}, {{"circle", {0.5, 0.5, 0.25}}, {"subtract", true}}}}},
        s, error))
        << error;
    EXPECT_EQ(alphaAt(s, 10, 10), 0);
    EXPECT_EQ(alphaAt(s, 1, 1), 255);

    // An odd size gives the wheel an exact middle pixel at (50, 50). The pixel at x 99 is slightly
    // inside the rim, hence limits instead of exact colours.
    ASSERT_TRUE(ShapeRasterizer::rasterize({{"shape", "colorWheel"}, {"size", {101, 101}}}, s, error));
    const uint8_t* right = s.image.at(99, 50);  // hue 0 at full saturation: red
    EXPECT_GT(right[0], 240);
    EXPECT_LT(right[1], 30);
    const uint8_t* centre = s.image.at(50, 50);  // no saturation: white
    EXPECT_GT(centre[1], 240);
    EXPECT_GT(centre[2], 240);
}

TEST(ShapeRasterizerTest, BrokenDefinitionsNameTheKey) {
    using nlohmann::json;
    struct Case {
        json definition;
        const char* mentions;
    };
    // Each row breaks one thing, and its second entry must occur in the message: the key when a
    // value is bad or absent, or the unknown word itself, such as hexagon or blob.
    const Case cases[] = {
        {{{"shape", "circle"}}, "size"},
        {{{"shape", "circle"}, {"size", {0, 10}}}, "size"},
        {{{"shape", "hexagon"}, {"size", {10, 10}}}, "hexagon"},
        {{{"shape", "icon"}, {"icon", "rocket"}, {"size", {10, 10}}}, "rocket"},
        {{{"shape", "circle"}, {"size", {10, 10}}, {"fill", "#12"}}, "fill"},
        {{{"shape", "parts"}, {"size", {10, 10}}, {"parts", {{{"blob", 1}}}}}, "blob"},
        {{{"shape", "parts"}, {"size", {10, 10}}, {"parts", {{{"circle", {1, 2}}}}}}, "circle"},
        {{{"shape", "roundedRect"}, {"size", {10, 10}}, {"border", "wide"}}, "border"},
        {json::array(), "object"},
    };
    for (const Case& c : cases) {
        ShapeImage s;
        std::string error;
        EXPECT_FALSE(ShapeRasterizer::rasterize(c.definition, s, error)) << c.definition.dump();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sl
