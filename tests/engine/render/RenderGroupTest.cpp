// A render group draws its still members as one mesh per material, and lets go of a member
// that moves, hides or dies, without changing what is on screen.
#include "engine/render/RenderGroup.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace sl::test {
namespace {

class RenderGroupTest : public RenderFixture {
protected:
    // A root with three red boxes side by side and an optional group on the root.
    GameObject& build(bool grouped) {
        Camera& cam = addCamera({0, 0, -10}, {0, 0, 0});
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {0, 0, 0, 1};
        GameObject& root = engine->scene().createObject("Car");
        auto material = std::make_shared<Material>(ShaderKind::Unlit, Color{1, 0, 0, 1});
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
    int draws() { return renderer->stats().drawCalls; }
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
    EXPECT_EQ(root.getComponent<RenderGroup>()->memberCount(), 3);

    // The group moving as a whole keeps its members merged.
    root.transform().setPosition({0, 1, 0});
    frame();
    EXPECT_EQ(draws(), alone - 2);
    EXPECT_GT(px(grab(), 80, 75).r, 200);  // the middle box moved up with the car
}

TEST_F(RenderGroupTest, MembersThatMoveHideOrDieLeaveTheGroup) {
    struct Case {
        const char* name;
        void (*change)(GameObject& part);
        int extraDraws;        // beyond the merged mesh
        bool middleVisible;    // is the middle part still on screen where it was
    };
    const Case cases[] = {
        {"moved", [](GameObject& p) { p.transform().setLocalPosition({0, 3, 0}); }, 1, false},
        {"hidden", [](GameObject& p) { p.setActive(false); }, 0, false},
        {"destroyed", [](GameObject& p) { p.scene().destroyImmediate(p); }, 0, false},
        {"untouched", [](GameObject&) {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SL_REQUIRE_GL();
        GameObject& root = build(true);
        frame();
        const int merged = draws();
        c.change(part(root, 1));
        frame();
        EXPECT_EQ(draws(), merged + c.extraDraws);
        EXPECT_EQ(px(grab(), 80, 60).r > 200, c.middleVisible);
        EXPECT_GT(px(grab(), 50, 60).r, 200);  // the left part stays drawn
        engine.reset();
    }
}

// A group under the group (a wheel under the car) keeps its own parts: when it turns, its
// parts still draw merged, and the car's other parts stay merged too.
TEST_F(RenderGroupTest, ANestedGroupMergesItsOwnPartsAndTurnsAsOne) {
    SL_REQUIRE_GL();
    GameObject& root = build(true);
    GameObject& wheel = part(root, 2);
    for (int i = 0; i < 2; ++i) {
        GameObject& spoke = engine->scene().createObject("Spoke" + std::to_string(i));
        spoke.transform().setParent(&wheel.transform(), false);
        spoke.transform().setLocalPosition({0, i ? 0.8f : -0.8f, 0});
        MeshRenderer& r = spoke.addComponent<MeshRenderer>();
        r.mesh = MeshPrimitives::box(Vec3(0.3f));
        r.setSharedMaterial(std::make_shared<Material>(ShaderKind::Unlit, Color{0, 1, 0, 1}));
    }
    auto& wheelGroup = wheel.addComponent<RenderGroup>();
    frame();
    const int still = draws();
    wheel.transform().setLocalEulerAngles({0, 0, 45});
    frame();
    // The wheel's box and spokes are one group's two materials; they left the car's group
    // as a whole, so turning costs nothing more.
    EXPECT_EQ(draws(), still);
    EXPECT_EQ(wheelGroup.memberCount(), 3);
    EXPECT_EQ(root.getComponent<RenderGroup>()->memberCount(), 2);
}

}  // namespace
}  // namespace sl::test
