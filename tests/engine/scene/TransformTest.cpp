// World/local pose, parenting and the axis conventions (left-handed, +Z forward, Euler Z-X-Y).
#include <gtest/gtest.h>

#include "tests/engine/EngineOptions.h"
#include "engine/runtime/Engine.h"

namespace sl {
namespace {

// The tolerance is absolute and applies to each component, leaving room for the rounding of float
// rotations.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct TransformTest : ::testing::Test {
    EngineOptions options = headlessOptions();
    Engine engine{options};
    Transform& make(const char* name, Transform* parent = nullptr) {
        return engine.scene().createObject(name, parent).transform();
    }
};

TEST_F(TransformTest, AxesFollowLeftHandedConventions) {
    struct Case {
        Vec3 euler, forward, right, up;
    };
    // Each row lists the Euler angles in degrees, then the expected forward, right and up.
    // Checking all three axes catches a mirrored system that a single axis would let through.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // yaw right: forward turns to +X
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // pitch down: forward turns to -Y
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},   // roll: right turns to +Y
    };
    for (const Case& c : cases) {
        Transform& t = make("T");
        t.setEulerAngles(c.euler);
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        expectNear(t.forward(), c.forward);
        expectNear(t.right(), c.right);
        expectNear(t.up(), c.up);
    }
}

TEST_F(TransformTest, EulerOrderIsZThenXThenY) {
    Transform& t = make("T");
    t.setEulerAngles({30, 40, 50});
    // The rightmost factor acts on the vector first: 50 degrees about Z, then 30 about X, then 40
    // about Y. The order shows only because all three angles are non-zero.
    Quat expected = angleAxis(40, {0, 1, 0}) * angleAxis(30, {1, 0, 0}) * angleAxis(50, {0, 0, 1});
    expectNear(t.forward(), expected * Vec3(0, 0, 1));
    expectNear(t.eulerAngles(), {30, 40, 50}, 1e-3f);
}

TEST_F(TransformTest, ParentingKeepsWorldPoseOrLocalValues) {
    Transform& parent = make("P");
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});

    Transform& a = make("A");
    a.setPosition({10, 0, 5});
    // With true the world pose is kept and the local values are recomputed, so A still faces +Z
    // under a parent turned by 90 degrees.
    a.setParent(&parent, true);
    expectNear(a.position(), {10, 0, 5});
    expectNear(a.forward(), {0, 0, 1});

    Transform& b = make("B");
    b.setLocalPosition({0, 0, 1});
    // With false the local values are kept and the world pose changes: (0, 0, 1) is scaled to (0,
    // 0, 2), turned to (2, 0, 0) and moved by the parent's 10 to (12, 0, 0).
    b.setParent(&parent, false);
    expectNear(b.localPosition(), {0, 0, 1});
    expectNear(b.position(), {12, 0, 0});  // parent's forward is +X, scaled 2

    parent.setPosition({0, 0, 0});
    expectNear(b.position(), {2, 0, 0});  // children follow their parent
    // The inverse undoes the same steps backwards: (2, 0, 0) turns back to (0, 0, 2), and dividing
    // by the scale gives (0, 0, 1).
    expectNear(parent.inverseTransformPoint(b.position()), {0, 0, 1});

    // A null parent makes the object a root, appended behind the existing ones.
    b.setParent(nullptr, true);
    expectNear(b.position(), {2, 0, 0});
    EXPECT_EQ(engine.scene().roots().back(), &b.gameObject());
}

TEST_F(TransformTest, RefusesParentingIntoOwnSubtree) {
    Transform& a = make("A");
    Transform& b = make("B", &a);
    // Accepting this would close a loop of parents. The call is ignored and both links stay as
    // they were.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

TEST_F(TransformTest, FindAndPath) {
    Transform& a = make("A");
    Transform& b = make("B", &a);
    Transform& c = make("C", &b);
    EXPECT_EQ(a.find("B/C"), &c);
    // The path starts at the direct children, so a grandchild is not found by its bare name.
    EXPECT_EQ(a.find("C"), nullptr);
    EXPECT_EQ(c.path(), "A/B/C");
}

TEST_F(TransformTest, FindDescendantSearchesEveryDepthInOrder) {
    Transform& root = make("Root");
    Transform& a = make("A", &root);
    // This one lies three levels down but under the first child, so it wins over the direct child
    // of the same name created next. A search level by level would return the other.
    Transform& deep = make("Hips", &make("Rig", &a));
    Transform& later = make("Hips", &root);
    EXPECT_EQ(root.findDescendant("Hips"), &deep) << "depth first, children in order";
    EXPECT_EQ(root.findDescendant("A"), &a);
    EXPECT_EQ(a.findDescendant("Root"), nullptr) << "never itself nor above";
    EXPECT_EQ(later.findDescendant("Hips"), nullptr);
    EXPECT_EQ(root.findDescendant("Nope"), nullptr);
}

}  // namespace
}  // namespace sl
