// Offscreen renders of small known scenes, checked by what the pixels mean (sky above, a lit
// red box, a shadow darker than lit ground...) rather than against golden images.
#include <cmath>

#include "engine/render/LensFlare.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StripRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace sl::test {
namespace {

// Camera looking at a red box on grey ground; the sun shines from the front left, so the shadow
// falls to the right of the box.
class BoxScene : public RenderFixture {
protected:
    // Needs a started engine, so SL_REQUIRE_GL() has to run first. The camera sits 6 up and 12
    // back, pitched 24 degrees down, so its centre ray meets the ground about 1.5 behind the
    // origin (6 / tan 24 ≈ 13.5). The box is 2 wide and centred at y = 1, so it stands exactly on
    // the plane.
    void build() {
        cam = &addCamera({0, 6, -12}, {24, 0, 0});
        Light& sun = addSun({45, 60, 0});
        sun.shadowStrength = 1;
        addMesh("Ground", MeshPrimitives::plane({200, 200}), {0, 0, 0}, {0.7f, 0.7f, 0.7f, 1});
        addMesh("Box", MeshPrimitives::box(Vec3(2)), {0, 1, 0}, {0.85f, 0.1f, 0.1f, 1});
    }
    // Projects a world point with the scene's camera and reads the pixel it falls in, so checks
    // can name places in the scene instead of pixel numbers. build() must have set cam, and the
    // point must be in view and not hidden, or the pixel belongs to something else.
    Rgb at(const Image& img, Vec3 world) {
        Vec3 s = cam->worldToScreenPoint(world);
        return px(img, int(s.x), int(s.y));
    }
    Camera* cam = nullptr;
};

TEST_F(BoxScene, SkyAboveLitRedBoxInTheMiddle) {
    SL_REQUIRE_GL();
    build();
    frame();
    Image img = grab();
    // Rows count upwards from the bottom: 117 of 120 is close to the top edge, above the far end
    // of the ground.
    Rgb sky = px(img, 80, 117);
    EXPECT_GT(sky.b, sky.r + 20) << "sky should be blue at the top";
    EXPECT_GT(sky.luma(), 120);
    // This point lies on the front face of the box, which is at z = -1 and faces the camera.
    Rgb box = at(img, {0, 1.2f, -1});
    EXPECT_GT(box.r, 90);
    // The material has 8.5 times as much red as green or blue. Asking for a factor of 3 leaves
    // room for what sun and ambient light do to the ratio.
    EXPECT_GT(box.r, 3 * box.g);
    EXPECT_GT(box.r, 3 * box.b);
}

// Renders the same scene at each quality level and compares two ground points, one on each side of
// the box. Comparing them with each other, not with fixed values, keeps the test independent of
// overall brightness.
TEST_F(BoxScene, ShadowOnlyAboveTheLowestQuality) {
    struct Case {
        int quality;
        bool shadowed;
    };
    for (Case c : {Case{1, true}, Case{0, true}, Case{-1, false}}) {
        SCOPED_TRACE("quality " + std::to_string(c.quality));
        SL_REQUIRE_GL();
        // start() has just created the renderer at its default quality of 1, so the level is
        // changed before anything is built or drawn.
        renderer->setQualityLevel(c.quality);
        build();
        frame();
        Image img = grab();
        // The sun's direction is about (0.61, -0.71, 0.35). Going back from (2, 0, 0) towards the
        // sun, the line reaches the box side x = 1 at height 1.15 and z = -0.58, which is inside
        // the box, so this point is shaded. The point at x = -3 is on the sunward side and stays
        // lit.
        int shade = at(img, {2.0f, 0, 0}).luma();
        int lit = at(img, {-3.0f, 0, 0}).luma();
        if (c.shadowed)
            EXPECT_LT(shade, lit * 0.75) << "shadow " << shade << " lit " << lit;
        else
            EXPECT_NEAR(shade, lit, lit * 0.08) << "no shadow expected";
        // Tears the engine down before the next case starts another one. Without it, start() would
        // build the new engine while the old one was still alive, and objects of this case would
        // linger until then. After this line cam and renderer dangle until they are set again.
        engine.reset();
    }
}

// Two boxes of the same white, one near and one far, are compared under one fog density. They are
// unlit and the background is black, so a difference between the two pixels comes from the fog and
// not from lighting or sky.
TEST_F(RenderFixture, FogTintsFarObjectsTowardsTheFogColour) {
    SL_REQUIRE_GL();
    Camera& cam = addCamera({0, 1, 0}, {0, 0, 0}, 40);
    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    GameObject& look = engine->scene().createObject("Look");
    auto& rs = look.addComponent<RenderSettings>();
    rs.fogColor = {0.1f, 0.2f, 0.9f, 1};
    rs.fogDensity = 0.01f;
    Color white{0.9f, 0.9f, 0.9f, 1};
    addMesh("Near", MeshPrimitives::box(Vec3(1)), {-0.8f, 1, 6}, white, 0, ShaderKind::Unlit);
    addMesh("Far", MeshPrimitives::box(Vec3(40)), {30, 1, 180}, white, 0, ShaderKind::Unlit);
    frame();
    Image img = grab();
    // Both probes are on the front faces: 6 - 0.5 = 5.5 for the near box and 180 - 20 = 160 for
    // the far one. The boxes lie on opposite sides of the view axis, so neither covers the other.
    Vec3 n = cam.worldToScreenPoint({-0.8f, 1, 5.5f}), f = cam.worldToScreenPoint({30, 1, 160});
    Rgb nearPx = px(img, int(n.x), int(n.y)), farPx = px(img, int(f.x), int(f.y));
    EXPECT_GT(nearPx.r, 180) << "near object keeps its colour";
    EXPECT_LT(farPx.r, nearPx.r - 60) << "far object loses its own colour";
    EXPECT_GT(farPx.b, farPx.r + 60) << "and takes the fog's";
}

// Per-layer cull distances: which of three objects survive, by layer and distance.
TEST_F(RenderFixture, LayerCullDistancesHideOnlyFarObjectsOfThatLayer) {
    struct Case {
        const char* name;
        int layer;
        Vec3 pos;
        bool spherical;
        bool visible;
    };
    const Case cases[] = {
        {"far on layer 13", 13, {0, 0, 80}, true, false},
        {"near on layer 13", 13, {0, 0, 30}, true, true},
        {"far on layer 0", 0, {6, 0, 80}, true, true},
        // 40 m deep but 57 m away: only spherical culling removes it.
        {"wide on layer 13, spherical", 13, {40, 0, 40}, true, false},
        {"wide on layer 13, planar", 13, {40, 0, 40}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SL_REQUIRE_GL();
        // The wide field of view matters for the object at (40, 0, 40), which is 45 degrees off
        // axis. With the default of 60 it would fall outside the frustum and be missing for the
        // wrong reason.
        Camera& cam = addCamera({0, 0, 0}, {0, 0, 0}, 100);
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {0, 0, 0, 1};
        // Only the entry of layer 13 is changed, which is why the object on layer 0 is still
        // expected at a distance of 80.
        cam.layerCullDistances[13] = 50;
        cam.layerCullSpherical = c.spherical;
        addMesh(c.name, MeshPrimitives::box(Vec3(4)), c.pos, {0, 1, 0, 1}, c.layer, ShaderKind::Unlit);
        frame();
        Vec3 s = cam.worldToScreenPoint(c.pos);
        Rgb p = px(grab(), int(s.x), int(s.y));
        // The box is pure unlit green on black, so the green channel alone tells drawn from
        // culled.
        EXPECT_EQ(p.g > 100, c.visible);
        engine.reset();
    }
}

// Each effect kind, alone in front of a black background, lights up the middle of the screen.
TEST_F(RenderFixture, EffectsShowWhereTheyAre) {
    using Build = void (*)(GameObject&);
    // Build is a plain function pointer, so the lambdas in the table can't capture anything; each
    // gets all it needs from the object passed in.
    struct Case {
        const char* name;
        Build build;
    };
    const Case cases[] = {
        {"additive particles",
         [](GameObject& go) {
             auto& ps = go.addComponent<ParticleSystem>();
             ps.blend = ParticleBlend::Additive;
             // With no speed the particles stay at the emitter in the middle of the view, and an
             // end colour equal to the start colour keeps them from changing colour with age.
             ps.startSpeed = 0;
             ps.startSize = 3;
             ps.endColor = ps.startColor;
             ps.emit(5);
         }},
        {"trail",
         [](GameObject& go) {
             // A trail needs movement to have any length. Simulating once at x = -3 and once at x
             // = 3 lays a ribbon through the centre, while the object itself ends up to the right
             // of it. The time of 10 far exceeds the 0.02 simulated, so the first point has not
             // expired.
             auto& t = go.addComponent<TrailRenderer>();
             t.startWidth = t.endWidth = 2;
             t.startColor = t.endColor = {1, 1, 1, 1};
             t.time = 10;
             go.transform().setPosition({-3, 0, 0});
             t.simulate(0.01f);
             go.transform().setPosition({3, 0, 0});
             t.simulate(0.01f);
         }},
        {"strip",
         [](GameObject& go) {
             auto& s = go.addComponent<StripRenderer>();
             s.width = 2;
             s.color = {1, 1, 1, 1};
             // A strip lying across the view, facing the camera.
             int i = s.addPoint({-3, 0, 0}, {0, 0, -1}, 1, -1);
             // The first point passed -1 because it had no predecessor. Passing its index here
             // joins the two points into one segment that crosses the centre.
             s.addPoint({3, 0, 0}, {0, 0, -1}, 1, i);
         }},
        {"sprite",
         [](GameObject& go) {
             auto& sr = go.addComponent<SpriteRenderer>();
             sr.sprite = std::make_shared<Sprite>(Texture::solid({1, 1, 1, 1}), 0.5f);  // 2×2 units
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SL_REQUIRE_GL();
        Camera& cam = addCamera({0, 0, -8}, {0, 0, 0});
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {0, 0, 0, 1};
        c.build(engine->scene().createObject(c.name));
        engine->frame(0, now);  // no time passes: particles stay where they were emitted
        // (80, 60) is the middle of the 160×120 frame, where the camera at z = -8 sees the origin.
        EXPECT_GT(px(grab(), 80, 60).luma(), 120);
        engine.reset();
    }
}

TEST_F(RenderFixture, SpritesWithHigherSortingOrderDrawOnTop) {
    SL_REQUIRE_GL();
    Camera& cam = addCamera({0, 0, -8}, {0, 0, 0});
    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    // Places a tinted white square on the view axis, so all stamps overlap at the centre pixel and
    // only the topmost one shows there.
    auto stamp = [&](Color c, int order, float z) {
        GameObject& go = engine->scene().createObject("Stamp");
        go.transform().setPosition({0, 0, z});
        auto& sr = go.addComponent<SpriteRenderer>();
        sr.sprite = std::make_shared<Sprite>(Texture::solid({1, 1, 1, 1}), 0.5f);
        sr.color = c;
        sr.sortingOrder = order;
    };
    // Blue is also created first, so drawing in creation order would leave red on top and fail the
    // test just as sorting by depth would.
    stamp({0, 0, 1, 1}, 2, 0.5f);  // behind in depth but later in order: still on top
    stamp({1, 0, 0, 1}, 1, 0);
    frame();
    Rgb p = px(grab(), 80, 60);
    EXPECT_GT(p.b, 200);
    // Little red may remain: the blue sprite has to cover the red one, not blend with it.
    EXPECT_LT(p.r, 40);
}

// A directional flare on the sun: drawn at quality 1, not at 0, and not when something hides it.
TEST_F(RenderFixture, LensFlareNeedsQualityOneAndAClearView) {
    struct Case {
        const char* name;
        int quality;
        bool blocked;
        bool flare;
    };
    const Case cases[] = {
        {"quality 1", 1, false, true}, {"quality 0", 0, false, false}, {"blocked", 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SL_REQUIRE_GL();
        renderer->setQualityLevel(c.quality);
        Camera& cam = addCamera({0, 0, 0}, {0, 0, 0});
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {0, 0, 0, 1};
        Light& sun = addSun({0, 180, 0});  // shining along −Z: the sun is straight ahead
        sun.gameObject().addComponent<LensFlare>().directional = true;
        // The wall is black and unlit like the background, so it adds no brightness of its own and
        // a bright centre can only come from the flare.
        if (c.blocked) addMesh("Wall", MeshPrimitives::box(Vec3(4)), {0, 0, 10}, {0, 0, 0, 1}, 0, ShaderKind::Unlit);
        // Thirty frames of 0.02 s give the fade 0.6 s.
        frame(30);  // let the flare fade in
        int luma = px(grab(), 80, 60).luma();
        EXPECT_EQ(luma > 100, c.flare) << luma;
        engine.reset();
    }
}

// Parents a green box to a terrain and checks whether the terrain's settings reach it, both as an
// ordinary renderer and as a static one.
TEST_F(RenderFixture, TerrainDetailSettingsHideItsTrees) {
    struct Case {
        const char* name;
        bool drawTrees;
        float treeDistance;
        bool isStatic;
        bool visible;
    };
    const Case cases[] = {
        {"drawn", true, 5000, false, true},
        {"trees off", false, 5000, false, false},
        {"beyond tree distance", true, 5, false, false},
        {"trees off, batched", false, 5000, true, false},
        {"drawn, batched", true, 5000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SL_REQUIRE_GL();
        Camera& cam = addCamera({0, 0, -10}, {0, 0, 0});
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {0, 0, 0, 1};
        GameObject& ground = engine->scene().createObject("Terrain");
        auto& terrain = ground.addComponent<Terrain>();
        terrain.drawTreesAndFoliage = c.drawTrees;
        // The tree is 10 from the camera and its front face 9, so a limit of 5 hides it and 5000
        // does not.
        terrain.treeDistance = c.treeDistance;
        auto& tree = addMesh("Tree", MeshPrimitives::box(Vec3(2)), {0, 0, 0}, {0, 1, 0, 1}, 0, ShaderKind::Unlit);
        tree.isStatic = c.isStatic;
        // The terrain sits unrotated and unscaled at the origin, so parenting leaves the tree in
        // the centre of the view whether world or local values are kept.
        tree.transform().setParent(&ground.transform());
        frame();
        EXPECT_EQ(px(grab(), 80, 60).g > 100, c.visible);
        engine.reset();
    }
}

}  // namespace
}  // namespace sl::test
