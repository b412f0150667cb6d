// The graphics level applied to the camera, the terrain and the decoration objects.
#include "tests/game/GameTest.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"
#include "engine/scene/Scene.h"
#include "game/core/ManageQuality.h"

namespace {

// Applies each graphics level to a small scene and checks the camera, terrain, decorations and
// renderer against one table. In the first test Config::Quality is set before the components are
// added, and the frame that follows applies it. The second test changes the level later through
// SetQuality, then calls it again with the camera gone.
struct ManageQualityTest : GameTest {
    ManageQualityTest() {
        launch();
        sl::Log::setQuiet(true);
    }
    ~ManageQualityTest() override { sl::Log::setQuiet(false); }
};

TEST_F(ManageQualityTest, EachLevelSetsViewDistancesPathAndDecorations) {
    struct Case {
        int quality;
        float farClip, small, medium, large;
        bool normal;  // forward path, flares, decorations, trees
    };
    const Case cases[] = {
        {-1, 500, 125, 250, 450, false},
        {0, 900, 140, 280, 600, true},
        {1, 1300, 180, 380, 800, true},
        {2, 1300, 180, 380, 800, true},  // anything above 1 reads as high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        // Starts each case afresh, so no camera, decoration or renderer from the previous level
        // can satisfy the checks.
        relaunch();
        sl::RendererOptions nullRenderer;
        nullRenderer.backend = sl::RenderBackend::Null;
        auto& renderer = engine->addSystem(std::make_unique<sl::Renderer>(*engine, nullRenderer));
        // Starting at 1 means that levels -1 and 0 pass only if the renderer's level is really
        // changed.
        renderer.setQualityLevel(1);  // what start-up selects
        Config::Quality = c.quality;
        // The quality object first: the camera wakes after it.
        sl::GameObject& go = scene().createObject("Fps");
        sl::GameObject& decoration = scene().createObject("Flowers");
        sl::GameObject& ground = scene().createObject("Terrain");
        auto& terrain = ground.addComponent<sl::Terrain>();
        auto& quality = go.addComponent<ManageQuality>();
        quality.mainTerrain = &terrain;
        quality.HideObjects = {&decoration, nullptr};  // a missing entry is skipped
        sl::GameObject& cam = scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        auto& camera = cam.addComponent<sl::Camera>();
        // Layer 4 has no distance of its own in any level, so this 77 must be back to 0 after the
        // frame. That shows the whole array is written, not just layers 13 to 15.
        camera.layerCullDistances[4] = 77;
        frame();

        EXPECT_EQ(camera.farClip, c.farClip);
        for (int layer = 0; layer < sl::Camera::kLayers; ++layer) {
            // At level 0, for example, layers 13, 14 and 15 expect 140, 280 and 600, and every
            // other layer expects 0.
            const float expected = layer == 13 ? c.small : layer == 14 ? c.medium
                                 : layer == 15 ? c.large : 0;
            EXPECT_EQ(camera.layerCullDistances[size_t(layer)], expected) << "layer " << layer;
        }
        EXPECT_TRUE(camera.layerCullSpherical);
        EXPECT_EQ(camera.renderingPath,
                  c.normal ? sl::RenderingPath::Forward : sl::RenderingPath::VertexLit);
        EXPECT_EQ(camera.flareLayer, c.normal);
        EXPECT_EQ(decoration.activeSelf(), c.normal);
        EXPECT_EQ(terrain.drawTreesAndFoliage, c.normal);
        EXPECT_EQ(terrain.treeDistance, 500);
        EXPECT_EQ(terrain.detailObjectDensity, 0);
        // Capped at 1 but not from below: level 2 gives 1, while -1 stays -1.
        EXPECT_EQ(renderer.qualityLevel(), std::min(c.quality, 1)) << "the renderer follows the level";
    }
}

TEST_F(ManageQualityTest, LoweringAtRunTimeHidesWhatTheStartShowed) {
    Config::Quality = 1;
    sl::GameObject& cam = scene().createObject("Main Camera");
    cam.setTag("MainCamera");
    auto& camera = cam.addComponent<sl::Camera>();
    sl::GameObject& decoration = scene().createObject("Flowers");
    auto& quality = scene().createObject("Fps").addComponent<ManageQuality>();
    quality.HideObjects = {&decoration};
    frame();
    // Must hold first, or the later check that the decoration is hidden would prove nothing.
    ASSERT_TRUE(decoration.activeSelf());

    Config::Quality = -1;
    // Argument 0 gives a far clip of 500 and VertexLit, which the table above lists for
    // Config::Quality -1, not for 0 (900, Forward). The argument is therefore not on the same
    // scale as Config::Quality.
    quality.SetQuality(0);
    EXPECT_FALSE(decoration.activeSelf());
    EXPECT_EQ(camera.farClip, 500);
    EXPECT_EQ(camera.renderingPath, sl::RenderingPath::VertexLit);

    // Without a terrain or a camera it applies what it can.
    scene().destroyImmediate(cam);
    // The camera reference is dead by now and mainTerrain was not set in this test, so the
    // decoration is the one result left to check.
    quality.SetQuality(1);
    EXPECT_TRUE(decoration.activeSelf());
}

}  // namespace
