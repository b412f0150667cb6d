// Scene queries: what they report about colliders, and how masks and the trigger flag filter.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace sl {
namespace {

using test::PhysicsScene;

// A 2 x 2 m quad in the XZ plane with uv = (x, z) / 2 + 0.5.
std::shared_ptr<MeshShape> quad() {
    auto m = std::make_shared<MeshShape>();
    m->positions = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    m->uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Both triangles wind so that their normal points to +Y: for 0, 2, 1 the edges (0, 0, 2) and
    // (2, 0, 0) cross to (0, 4, 0). The ray in the next test comes down on that side.
    m->indices = {0, 2, 1, 1, 2, 3};
    return m;
}

TEST(PhysicsQueries, RayOnMeshColliderReportsColliderAndTextureCoordinate) {
    PhysicsScene s;
    GameObject& sign = s.engine.scene().createObject("Sign");
    sign.transform().setPosition({0, 2, 5});
    sign.transform().setLocalScale({3, 1, 2});
    MeshCollider& mesh = sign.addComponent<MeshCollider>();
    mesh.setMesh(quad());
    RaycastHit hit;
    // The sign's scale stretches the quad to 6 x 4 m around (0, 2, 5), so the ray at x 0.9, z 5.4
    // lands inside it. It starts at y 10 and meets the plane at y 2, hence the distance of 8.
    ASSERT_TRUE(s.world->raycast({0.9f, 10, 5.4f}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider, &mesh);
    EXPECT_EQ(hit.rigidBody, nullptr);
    EXPECT_NEAR(hit.distance, 8, 1e-4f);
    // x 0.9 / scale 3 = 0.3 local, z 0.4 / 2 = 0.2 local.
    EXPECT_NEAR(hit.textureCoord.x, 0.65f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, 0.6f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
}

TEST(PhysicsQueries, QueryOnlyMeshOnAMovingBodyGivesTextureCoordinatesAndTouchesNothing) {
    // Two equal cars side by side, spun alike, each with a ball dropped on its roof; car A
    // also carries a query-only paint quad over its roof, which a trigger zone overlaps.
    PhysicsScene s;
    std::vector<std::string> events;
    RigidBody* cars[2];
    RigidBody* balls[2];
    for (int i = 0; i < 2; ++i) {
        float x = float(i) * 10;
        cars[i] = &s.dynamicBox(i ? "CarB" : "CarA", {x, 5, 0}, {2, 1, 4}, 1200);
        cars[i]->setUseGravity(false);
        cars[i]->gameObject().addComponent<test::EventLog>().lines = &events;
        balls[i] = &s.dynamicBox(i ? "BallB" : "BallA", {x + 0.5f, 6.5f, 0.5f}, Vec3(0.2f));
        balls[i]->gameObject().addComponent<test::EventLog>().lines = &events;
    }
    GameObject& paint = s.engine.scene().createObject("PaintQuad", &cars[0]->transform());
    paint.transform().setLocalPosition({0, 1, 0});
    paint.setLayer(10);
    MeshCollider& mesh = paint.addComponent<MeshCollider>();
    mesh.setMesh(quad());
    mesh.setQueryOnly(true);
    GameObject& zone = s.box("Zone", {0, 6.0f, -0.5f}, {1, 0.2f, 1});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    s.world->syncTransforms();

    struct Case {
        Vec3 from;
        uint32_t mask;
        const char* expected;  // nullptr: no hit
        Vec2 uv;
    };
    const Case cases[] = {
        {{0.5f, 20, -0.5f}, 1u << 10, "PaintQuad", {0.75f, 0.25f}},
        {{-0.9f, 20, 0.9f}, 1u << 10, "PaintQuad", {0.05f, 0.95f}},
        {{0.5f, 20, 1.5f}, 1u << 10, nullptr, {}},  // beside the quad, over the car's box
        {{0.5f, 20, 1.5f}, kDefaultRaycastLayers, "CarA", {}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = s.world->raycast(c.from, {0, -1, 0}, 40, c.mask, QueryTriggers::Ignore, hit);
        ASSERT_EQ(found, c.expected != nullptr) << c.from.x << " " << c.from.z;
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        if (std::string(c.expected) == "PaintQuad") {
            EXPECT_EQ(hit.rigidBody, cars[0]);
            EXPECT_NEAR(hit.distance, 14, 1e-4f);
            EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f);
            EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f);
            EXPECT_GE(hit.triangleIndex, 0);
        }
    }

    for (RigidBody* car : cars) car->addTorque({0, 3000, 500}, ForceMode::Impulse);
    s.step(30);
    // The quad adds nothing to the body, and the balls fell through it onto the roofs.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(cars[0]->angularVelocity()[k], cars[1]->angularVelocity()[k], 1e-3f);
        EXPECT_NEAR(balls[0]->transform().position()[k],
                    balls[1]->transform().position()[k] - (k == 0 ? 10 : 0), 1e-3f);
    }
    EXPECT_LT(balls[0]->transform().position().y, 5.9f);
    for (const std::string& e : events) EXPECT_EQ(e.find("PaintQuad"), std::string::npos) << e;
    EXPECT_NE(std::find(events.begin(), events.end(), "BallA collision-enter CarA"), events.end());

    // The quad follows the car: turned with it, a ray still finds the texture under it.
    s.world->syncTransforms();
    RaycastHit hit;
    Vec3 up = paint.transform().up();
    Vec3 onQuad = paint.transform().transformPoint({0.5f, 0, -0.5f});
    ASSERT_TRUE(s.world->raycast(onQuad + 0.3f * up, -up, 1, 1u << 10, QueryTriggers::Ignore, hit));
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-3f);
    EXPECT_NEAR(hit.textureCoord.y, 0.25f, 1e-3f);
}

TEST(PhysicsQueries, MasksTriggerFlagAndIgnoredBodyFilterHits) {
    PhysicsScene s;
    // Along +X: a trigger at 2, the caller's own car at 4, a wall on layer 9 at 6, one on the
    // ignore-raycast layer at 8 and a plain wall at 10.
    GameObject& zone = s.box("Zone", {2, 0, 0}, Vec3(1));
    zone.getComponent<BoxCollider>()->setTrigger(true);
    RigidBody& car = s.dynamicBox("Car", {4, 0, 0}, Vec3(1));
    car.setUseGravity(false);
    s.box("Wall9", {6, 0, 0}, Vec3(1)).setLayer(9);
    s.box("Hidden", {8, 0, 0}, Vec3(1)).setLayer(kIgnoreRaycastLayer);
    s.box("Wall", {10, 0, 0}, Vec3(1));
    s.world->syncTransforms();  // the layers set above reach the simulation

    struct Case {
        uint32_t mask;
        QueryTriggers triggers;
        // Counts only under UseGlobal: Collide still finds Zone with it off, and Ignore still
        // passes Zone with it on.
        bool globalTriggers;
        bool ignoreCar;
        const char* expected;
    };
    // The default mask leaves out the ignore-raycast layer, so with layer 9 masked off too the ray
    // goes on to Wall, while kAllLayers minus layer 9 stops at Hidden.
    Case cases[] = {
        {kDefaultRaycastLayers, QueryTriggers::UseGlobal, true, false, "Zone"},
        {kDefaultRaycastLayers, QueryTriggers::UseGlobal, false, false, "Car"},
        {kDefaultRaycastLayers, QueryTriggers::Collide, false, false, "Zone"},
        {kDefaultRaycastLayers, QueryTriggers::Ignore, true, false, "Car"},
        {kDefaultRaycastLayers, QueryTriggers::Ignore, true, true, "Wall9"},
        {kDefaultRaycastLayers & ~(1u << 9), QueryTriggers::Ignore, true, true, "Wall"},
        {kAllLayers & ~(1u << 9), QueryTriggers::Ignore, true, true, "Hidden"},
        {1u << 9, QueryTriggers::Collide, true, false, "Wall9"},
    };
    for (const Case& c : cases) {
        s.world->setQueriesHitTriggers(c.globalTriggers);
        RaycastHit hit;
        ASSERT_TRUE(s.world->raycast({0, 0, 0}, {1, 0, 0}, 50, c.mask, c.triggers, hit,
                                     c.ignoreCar ? &car : nullptr))
            << c.expected;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_EQ(hit.rigidBody, std::string(c.expected) == "Car" ? &car : nullptr);
    }
    s.world->setQueriesHitTriggers(true);

    RaycastHit hit;
    // Wall9 is 1 m wide around x 6, so its near face is at 5.5. The second segment ends at 5, half
    // a metre short of it.
    ASSERT_TRUE(s.world->linecast({0, 0, 0}, {6, 0, 0}, 1u << 9, QueryTriggers::Ignore, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    EXPECT_FALSE(s.world->linecast({0, 0, 0}, {5, 0, 0}, 1u << 9, QueryTriggers::Ignore, hit));

    std::vector<RaycastHit> all = s.world->raycastAll({0, 0, 0}, {1, 0, 0}, 50, kAllLayers);
    std::vector<std::string> names;
    for (const RaycastHit& h : all) names.push_back(h.collider->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Car", "Wall9", "Hidden", "Wall"}));

    // The sphere's centre stops one radius before the car's face at 3.5, so the distance is 3;
    // Zone is nearer but is a trigger and is ignored.
    ASSERT_TRUE(s.world->sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 50, kAllLayers,
                                    QueryTriggers::Ignore, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Car");
    EXPECT_NEAR(hit.distance, 3, 1e-3f);

    // The sphere spans x 3.8 to 6.2. That reaches the car (3.5 to 4.5) and Wall9 (5.5 to 6.5) but
    // neither Zone, which ends at 2.5, nor Hidden, which starts at 7.5.
    std::vector<Collider*> near = s.world->overlapSphere({5, 0, 0}, 1.2f);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_LT(near[0]->id().index, near[1]->id().index);  // id order
    for (Collider* c : near)
        EXPECT_TRUE(c->gameObject().name() == "Car" || c->gameObject().name() == "Wall9");
}

TEST(PhysicsJoints, HingeJointFollowsItsConnectedBody) {
    PhysicsScene s;
    RigidBody& frame = s.dynamicBox("Frame", {0, 5, 0}, Vec3(0.2f));
    frame.setKinematic(true);
    RigidBody& door = s.dynamicBox("Door", {0.6f, 5, 0}, {1, 1, 0.1f}, 10);
    HingeJoint& hinge = door.gameObject().addComponent<HingeJoint>();
    hinge.connectedBody = &frame;
    // In the door's own space: its centre is at x 0.6, so the anchor lies at x 0.1, on the frame's
    // face.
    hinge.anchor = {-0.5f, 0, 0};
    hinge.axis = {0, 1, 0};
    hinge.useLimits = true;
    hinge.minLimit = -20;
    hinge.maxLimit = 20;
    // Pushes the door's outer edge, 1 m from the hinge line. The door's inertia about that line is
    // roughly 3.3, so the impulse of 10 gives about 3 rad/s, enough to reach a limit well within
    // the 50 steps.
    door.addForceAtPosition({0, 0, 10}, {1.1f, 5, 0}, ForceMode::Impulse);
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
        s.step();
        // Keeps the peak, since the door may swing back from the limit, and drops the sign because
        // either end of the range will do.
        widest = std::max(widest, std::abs(hinge.angle()));
    }
    ASSERT_NE(hinge.joint(), nullptr);
    EXPECT_GT(widest, 15.0f);
    EXPECT_LT(widest, 23.0f);
    // The door hangs from the frame rather than falling.
    EXPECT_NEAR(door.transform().position().y, 5, 0.05f);

    // Without its connected body the joint is gone, and back with it.
    frame.setEnabled(false);
    s.step();
    EXPECT_EQ(hinge.joint(), nullptr);
    frame.setEnabled(true);
    s.step();
    EXPECT_NE(hinge.joint(), nullptr);
}

}  // namespace
}  // namespace sl
