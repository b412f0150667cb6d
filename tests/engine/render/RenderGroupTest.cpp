// A render group draws its members as one mesh per material, moving ones through a matrix
// palette, and lets go of a member that breaks off, deforms, hides or dies, without changing
// what is on screen: every case is drawn once grouped and once without a group, and the two
// pictures must agree.
#include "engine/render/RenderGroup.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace sl::test {
namespace {

// Pixels whose colour differs by more than a rounding step: merged vertices are moved on the
// GPU instead of on the CPU, so an edge may fall on the other side of a pixel centre.
int differing(const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])) > 6) {
                    ++n;
                    break;
                }
    return n;
}
constexpr int kEdgePixels = 8;  // of 19200

class RenderGroupTest : public RenderFixture {
protected:
    // A root with three red boxes side by side and an optional group on the root.
    GameObject& build(bool grouped, ShaderKind shader = ShaderKind::Unlit) {
        Camera& cam = addCamera({0, 0, -10}, {0, 0, 0});
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {0, 0, 0, 1};
        GameObject& root = engine->scene().createObject("Car");
        auto material = std::make_shared<Material>(shader, Color{1, 0, 0, 1});
        for (int i = 0; i < 3; ++i) {
            GameObject& part = engine->scene().createObject("Part" + std::to_string(i));
            part.transform().setParent(&root.transform(), false);
            part.transform().setLocalPosition({float(i - 1) * 2.5f, 0, 0});
            MeshRenderer& r = part.addComponent<MeshRenderer>();
            r.mesh = MeshPrimitives::box(Vec3(1));
            r.setSharedMaterial(material);
        }
        if (grouped) root.addComponent<RenderGroup>();
        return root;
    }
    // Two green spokes on part 2, the car's wheel.
    GameObject& addSpokes(GameObject& root) {
        GameObject& wheel = part(root, 2);
        auto green = std::make_shared<Material>(ShaderKind::Unlit, Color{0, 1, 0, 1});
        for (int i = 0; i < 2; ++i) {
            GameObject& spoke = engine->scene().createObject("Spoke" + std::to_string(i));
            spoke.transform().setParent(&wheel.transform(), false);
            spoke.transform().setLocalPosition({0, i ? 0.8f : -0.8f, 0});
            MeshRenderer& r = spoke.addComponent<MeshRenderer>();
            r.mesh = MeshPrimitives::box(Vec3(0.3f));
            r.setSharedMaterial(green);
        }
        return wheel;
    }
    int draws() { return renderer->stats().drawCalls; }
    RenderGroup& group(GameObject& root) { return *root.getComponent<RenderGroup>(); }
    GameObject& part(GameObject& root, int i) { return root.transform().children()[size_t(i)]->gameObject(); }
};

TEST_F(RenderGroupTest, StillPartsDrawAsOneMeshWithTheSamePixels) {
    SL_REQUIRE_GL();
    build(false);
    frame();
    const int alone = draws();
    Image before = grab();
    engine.reset();

    SL_REQUIRE_GL();
    GameObject& root = build(true);
    frame();
    EXPECT_EQ(draws(), alone - 2);
    Image after = grab();
    EXPECT_EQ(before.pixels(), after.pixels());
    EXPECT_EQ(group(root).memberCount(), 3);

    // The group moving as a whole keeps its members merged and still.
    root.transform().setPosition({0, 1, 0});
    frame();
    EXPECT_EQ(draws(), alone - 2);
    EXPECT_EQ(group(root).movingCount(), 0);
    EXPECT_GT(px(grab(), 80, 75).r, 200);  // the middle box moved up with the car
}

// What happens to the middle part after the first frame, grouped and not.
TEST_F(RenderGroupTest, MovingMembersStayMergedAndBrokenOffOnesDrawAlone) {
    struct Case {
        const char* name;
        void (*change)(GameObject& part);
        int extraDraws;  // beyond the one merged mesh
        int merged;      // members the group still draws
        int moving;      // of them, drawn through a palette slot
    };
    const Case cases[] = {
        {"moved", [](GameObject& p) { p.transform().setLocalPosition({0, 1.5f, 0}); }, 0, 3, 1},
        {"turned", [](GameObject& p) { p.transform().setLocalEulerAngles({0, 0, 30}); }, 0, 3, 1},
        {"grown evenly", [](GameObject& p) { p.transform().setLocalScale(Vec3(1.5f)); }, 0, 3, 1},
        {"moved and back", [](GameObject& p) {
             p.transform().setLocalPosition({0, 1.5f, 0});
             p.transform().setLocalPosition({0, 0, 0});
         }, 0, 3, 0},
        {"broken off", [](GameObject& p) {
             p.transform().setParent(nullptr, true);
             p.transform().setPosition({0, -1.5f, 0});
         }, 1, 2, 0},
        {"squashed", [](GameObject& p) { p.transform().setLocalScale({1, 0.4f, 1}); }, 1, 2, 0},
        {"mirrored", [](GameObject& p) { p.transform().setLocalScale({-1, 1, 1}); }, 1, 2, 0},
        {"hidden", [](GameObject& p) { p.setActive(false); }, 0, 2, 0},
        {"destroyed", [](GameObject& p) { p.scene().destroyImmediate(p); }, 0, 2, 0},
        {"untouched", [](GameObject&) {}, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SL_REQUIRE_GL();
        GameObject& plain = build(false);
        frame();
        c.change(part(plain, 1));
        frame();
        Image expected = grab();
        engine.reset();

        SL_REQUIRE_GL();
        GameObject& root = build(true);
        frame();
        const int merged = draws();
        c.change(part(root, 1));
        frame(2);
        EXPECT_EQ(draws(), merged + c.extraDraws);
        EXPECT_EQ(group(root).memberCount(), c.merged);
        EXPECT_EQ(group(root).movingCount(), c.moving);
        EXPECT_LE(differing(grab(), expected), kEdgePixels);
        engine.reset();
    }
}

// A group under the group (a wheel under the car) hands its parts to the car's; knocked off,
// it takes them back and draws them merged on its own; put back on, the car takes them again.
TEST_F(RenderGroupTest, ANestedGroupJoinsTheOuterOneUntilItIsKnockedOff) {
    struct Case {
        const char* name;
        void (*change)(GameObject& root, GameObject& wheel);
        int draws;       // two materials: the car's red and the spokes' green
        int carMembers, wheelMembers;
    };
    const Case cases[] = {
        {"still", [](GameObject&, GameObject&) {}, 2, 5, 0},
        {"turning", [](GameObject&, GameObject& w) { w.transform().setLocalEulerAngles({0, 0, 45}); }, 2, 5, 0},
        {"knocked off", [](GameObject&, GameObject& w) {
             w.transform().setParent(nullptr, true);
             w.transform().setLocalEulerAngles({0, 0, 45});
         }, 3, 2, 3},
        {"knocked off and put back", [](GameObject& r, GameObject& w) {
             w.transform().setParent(nullptr, true);
             w.transform().setParent(&r.transform(), true);
             w.transform().setLocalEulerAngles({0, 0, 45});
         }, 2, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SL_REQUIRE_GL();
        GameObject& plain = build(false);
        GameObject& plainWheel = addSpokes(plain);
        frame();
        c.change(plain, plainWheel);
        frame();
        Image expected = grab();
        engine.reset();

        SL_REQUIRE_GL();
        GameObject& root = build(true);
        GameObject& wheel = addSpokes(root);
        auto& wheelGroup = wheel.addComponent<RenderGroup>();
        frame();
        c.change(root, wheel);
        frame(2);
        EXPECT_EQ(draws(), c.draws);
        EXPECT_EQ(group(root).memberCount(), c.carMembers);
        EXPECT_EQ(wheelGroup.memberCount(), c.wheelMembers);
        EXPECT_LE(differing(grab(), expected), kEdgePixels);
        engine.reset();
    }
}

// More moving parts than one palette holds: the material's mesh splits into palettes, and
// every part still lands where it is.
TEST_F(RenderGroupTest, MovingPartsBeyondOnePaletteSplitTheMesh) {
    const int kParts = RenderGroup::kPaletteSize + 8;  // two palettes of moving slots
    Image expected;
    for (bool grouped : {false, true}) {
        SL_REQUIRE_GL();
        Camera& cam = addCamera({0, 0, -12}, {0, 0, 0});
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {0, 0, 0, 1};
        GameObject& root = engine->scene().createObject("Pickups");
        auto material = std::make_shared<Material>(ShaderKind::Unlit, Color{1, 1, 0, 1});
        std::vector<GameObject*> parts;
        for (int i = 0; i < kParts; ++i) {
            GameObject& p = engine->scene().createObject("Gem" + std::to_string(i));
            p.transform().setParent(&root.transform(), false);
            p.transform().setLocalPosition({float(i % 8) * 1.6f - 5.6f, float(i / 8) * 1.6f - 3.2f, 0});
            MeshRenderer& r = p.addComponent<MeshRenderer>();
            r.mesh = MeshPrimitives::box(Vec3(0.6f));
            r.setSharedMaterial(material);
            parts.push_back(&p);
        }
        if (grouped) root.addComponent<RenderGroup>();
        frame();
        for (int i = 0; i < kParts; ++i) parts[size_t(i)]->transform().setLocalEulerAngles({0, 0, float(i + 1) * 7});
        frame(2);
        if (!grouped) {
            expected = grab();
        } else {
            EXPECT_EQ(draws(), 2);
            EXPECT_EQ(group(root).movingCount(), kParts);
            EXPECT_LE(differing(grab(), expected), kEdgePixels * 4);
        }
        engine.reset();
    }
}

// The shadow pass draws the same merged meshes, their moving parts through the same palette,
// and of a mesh only the casters' triangles: the shadow of a turned part falls where its own
// renderer's would, and a part that casts none throws none.
TEST_F(RenderGroupTest, ShadowsComeFromTheMergedMeshWithItsPalette) {
    struct Case {
        const char* name;
        bool casts[3];  // per part; part 1 turns
    };
    const Case cases[] = {
        {"all casting", {true, true, true}},
        {"none casting", {false, false, false}},
        {"only the turned part", {false, true, false}},
        {"all but the turned part", {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int casters = int(c.casts[0]) + int(c.casts[1]) + int(c.casts[2]);
        Image expected;
        int plainDraws = 0;
        for (bool grouped : {false, true}) {
            SL_REQUIRE_GL();
            addSun({60, 20, 0}).shadows = true;
            MeshRenderer& ground = addMesh("Ground", MeshPrimitives::box({20, 0.2f, 20}), {0, -1.6f, 0}, {1, 1, 1, 1});
            ground.castShadows = false;
            GameObject& root = build(grouped, ShaderKind::Lit);
            root.transform().setPosition({0, 0.5f, 2});
            for (int i = 0; i < 3; ++i) part(root, i).getComponent<MeshRenderer>()->castShadows = c.casts[i];
            Camera& cam = *engine->scene().find("Camera")->getComponent<Camera>();
            cam.transform().setPosition({0, 6, -9});
            cam.transform().setEulerAngles({30, 0, 0});
            frame();
            part(root, 1).transform().setLocalEulerAngles({0, 0, 40});
            frame(2);
            if (!grouped) {
                expected = grab();
                plainDraws = draws();
            } else {
                // One merged mesh in the main pass instead of three, and one in the shadow pass
                // instead of a draw per caster.
                EXPECT_EQ(draws(), plainDraws - 2 - (casters - (casters > 0 ? 1 : 0)));
                EXPECT_EQ(group(root).movingCount(), 1);
                EXPECT_LE(differing(grab(), expected), kEdgePixels * 2);
            }
            engine.reset();
        }
    }
}

// Additive surfaces add up in any order, so they merge; alpha-blended ones need sorting and
// stay with their renderers.
TEST_F(RenderGroupTest, AdditiveSurfacesMergeAndAlphaBlendedOnesDoNot) {
    struct Case {
        ShaderKind shader;
        int draws;
    };
    for (const Case& c : {Case{ShaderKind::Additive, 1}, Case{ShaderKind::Transparent, 3}, Case{ShaderKind::Unlit, 1}}) {
        SCOPED_TRACE(Material::shaderName(c.shader));
        Image expected;
        for (bool grouped : {false, true}) {
            SL_REQUIRE_GL();
            GameObject& root = build(grouped, c.shader);
            frame();
            part(root, 0).transform().setLocalEulerAngles({0, 0, 20});
            frame(2);
            if (!grouped) {
                expected = grab();
            } else {
                EXPECT_EQ(draws(), c.draws);
                EXPECT_LE(differing(grab(), expected), kEdgePixels);
            }
            engine.reset();
        }
    }
}

}  // namespace
}  // namespace sl::test
