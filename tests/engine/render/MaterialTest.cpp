// Materials: the content form, shared versus per-renderer copies, named texture offsets, and the
// asset loaders reached through content paths.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace sl {
namespace {

// The JSON gives offsets and scales but names no texture to load, so the test can pass null as the
// second argument.
TEST(Material, ReadsTheContentForm) {
    auto j = nlohmann::json::parse(R"({
        "shader": "transparent", "color": [1, 0.5, 0.25, 0.5],
        "mainTextureOffset": [0.1, 0.2], "mainTextureScale": [4, 2],
        "textures": {"_DistortTex": {"offset": [0.5, 0], "scale": [2, 2]}}})");
    std::string error;
    auto m = Material::fromJson(j, nullptr, "materials/Test.json", error);
    // The empty message is the real sign of success here: fromJson also returns a material for bad
    // input, so a non-null pointer proves nothing.
    EXPECT_EQ(error, "");
    EXPECT_EQ(m->shader, ShaderKind::Transparent);
    EXPECT_TRUE(m->transparent());
    EXPECT_EQ(m->color, (Color{1, 0.5f, 0.25f, 0.5f}));
    // Exact comparison works because the parsed numbers end up as the same floats as the literals.
    EXPECT_EQ(m->mainTextureOffset(), Vec2(0.1f, 0.2f));
    EXPECT_EQ(m->mainTextureScale(), Vec2(4, 2));
    EXPECT_EQ(m->textureOffset("_DistortTex"), Vec2(0.5f, 0));
    EXPECT_EQ(m->textureScale("_DistortTex"), Vec2(2, 2));
    EXPECT_EQ(m->textureOffset("_RefractionLayer"), Vec2(0)) << "unset slots read as zero offset";
}

TEST(Material, BadValuesAreReportedWithTheFileAndFallBack) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Each row breaks one thing and gives a fragment the message must contain. The last row is
    // valid JSON of the wrong kind, an array where an object is needed.
    const Case cases[] = {
        {R"({"shader": "glossy"})", "unknown shader"},
        {R"({"color": "pink"})", "'color'"},
        {R"({"mainTextureScale": [1]})", "'mainTextureScale'"},
        {R"({"textures": {"_DistortTex": 3}})", "_DistortTex"},
        {R"({"colour": "#ffffff"})", "unknown key 'colour'"},
        {R"([1, 2])", "JSON object"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto m = Material::fromJson(nlohmann::json::parse(c.json), nullptr, "materials/Bad.json", error);
        ASSERT_TRUE(m) << "a broken material still gives a usable default";
        // With a start position of 0, rfind can match only at the very beginning, so this demands
        // the file name as a prefix, not just somewhere in the text.
        EXPECT_EQ(error.rfind("materials/Bad.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// Adds nothing to the fixture; the subclass gives these tests a suite name of their own.
class MaterialScene : public test::RenderFixture {};

TEST_F(MaterialScene, RendererCopiesTheSharedMaterialOnlyWhenWrittenTo) {
    // Material ownership is plain bookkeeping, so the null backend is enough and the test needs no
    // GL.
    ASSERT_TRUE(start(RenderBackend::Null));
    auto shared = std::make_shared<Material>(ShaderKind::Lit, Color{0, 1, 0, 1});
    auto& a = addMesh("A", MeshPrimitives::box(), {0, 0, 0}, {});
    auto& b = addMesh("B", MeshPrimitives::box(), {0, 0, 0}, {});
    a.setSharedMaterial(shared);
    b.setSharedMaterial(shared);
    EXPECT_EQ(a.sharedMaterial(), shared);
    // This has to be checked before the first material() call, because that call makes the copy.
    // Reading sharedMaterial() above must not.
    EXPECT_FALSE(a.hasInstance(0));
    // material() returns a plain reference and can't see whether the caller writes through it, so
    // the call itself has to create the copy. Code that only wants to read should use
    // sharedMaterial() or materialFor().
    a.material().color = {1, 0, 0, 1};
    a.material().setTextureOffset("_RefractionLayer", {0, 0.3f});
    EXPECT_TRUE(a.hasInstance(0));
    // Once the renderer has its own copy, sharedMaterial() no longer returns the asset that was
    // assigned.
    EXPECT_NE(a.sharedMaterial(), shared);
    EXPECT_EQ(shared->color, (Color{0, 1, 0, 1})) << "the shared asset is untouched";
    EXPECT_EQ(b.materialFor(0), shared.get());
    EXPECT_EQ(&a.material(), a.materialFor(0)) << "later writes reuse the same copy";
    // Editing the shared material reaches every renderer still on it.
    b.sharedMaterial()->setMainTextureOffset({0.25f, 0});
    // The edit went in through b and is read through the test's own pointer, so sharedMaterial()
    // hands out the asset itself and not a duplicate.
    EXPECT_EQ(shared->mainTextureOffset(), Vec2(0.25f, 0));
}

TEST_F(MaterialScene, LoadersResolveContentPaths) {
    ASSERT_TRUE(start(RenderBackend::Null));
    Resources& res = engine->resources();
    std::string error;
    auto ramp = res.loadAsset<Material>("materials/Ramp", error);
    ASSERT_TRUE(ramp) << error;
    ASSERT_TRUE(ramp->mainTexture());
    EXPECT_EQ(ramp->mainTexture()->width(), 64);
    // Compares pointers, not contents: the second load must return the very same object.
    EXPECT_EQ(res.loadAsset<Material>("materials/Ramp", error), ramp) << "cached by path";
    auto mesh = res.loadAsset<Mesh>("primitive:box?size=2,2,2", error);
    ASSERT_TRUE(mesh) << error;
    // Six faces of two triangles each.
    EXPECT_EQ(mesh->triangleCount(), 12u);
    auto sprite = res.loadAsset<Sprite>("textures/Chevron", error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->worldSize(), Vec2(0.64f, 0.64f));
    // One named render texture shared by whoever names it (camera target and car material).
    auto rt = res.loadAsset<RenderTexture>("rendertexture:Paint?size=128,64", error);
    ASSERT_TRUE(rt) << error;
    EXPECT_EQ(rt->width(), 128);
    // The same path asked for as a plain Texture must yield the render texture already made. Raw
    // pointers are compared because the two shared pointers differ in type.
    EXPECT_EQ(res.loadAsset<Texture>("rendertexture:Paint?size=128,64", error).get(), rt.get());

    Log::setQuiet(true);
    for (const char* bad : {"materials/Missing", "textures/Missing", "rendertexture:X?size=0,5"}) {
        // The string is reused across the loads, so an old message would make the non-empty check
        // below pass by itself.
        error.clear();
        // The path prefix picks the asset type: "materials/Missing" is loaded as a Material, the
        // other two as a Texture. The last path fails because of its zero width, not because a
        // file is absent.
        bool loaded = std::string(bad).rfind("materials/", 0) == 0 ? bool(res.loadAsset<Material>(bad, error))
                                                                  : bool(res.loadAsset<Texture>(bad, error));
        EXPECT_FALSE(loaded) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    Log::setQuiet(false);
}

}  // namespace
}  // namespace sl
