// RigidBody on the scene: force modes, torques, explosions, and how transforms drive bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"

#include "tests/engine/physics/PhysicsTestScene.h"

namespace sl {
namespace {

using test::PhysicsScene;

RigidBody& floatingBox(PhysicsScene& s, const Vec3& at, float mass = 2) {
    RigidBody& rb = s.dynamicBox("Box", at, Vec3(1), mass);
    rb.setUseGravity(false);
    rb.setAngularDrag(0);
    return rb;
}

TEST(RigidBodyForces, ForceModesChangeVelocityAsDefined) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step of a 2 kg body pushed with 10
    };
    for (Case c :
         {Case{ForceMode::Force, 10 / 2.0f * 0.02f}, Case{ForceMode::Acceleration, 10 * 0.02f},
          Case{ForceMode::Impulse, 10 / 2.0f}, Case{ForceMode::VelocityChange, 10}}) {
        PhysicsScene s;
        RigidBody& rb = floatingBox(s, {0, 5, 0});
        rb.addForce({10, 0, 0}, c.mode);
        s.step();
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-5f) << int(c.mode);
        s.step();  // forces last one step only
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-5f) << int(c.mode);
        EXPECT_LT(glm::length(rb.angularVelocity()), 1e-6f);
    }
}

TEST(RigidBodyForces, OffCentreForcesAndRelativeTorquesSpinTheBody) {
    PhysicsScene s;
    RigidBody& rb = floatingBox(s, {0, 5, 0});
    rb.setMaxAngularVelocity(100);
    // 1 m cube of 2 kg: inertia 2 * (1 + 1) / 12 about each axis.
    float inertia = 2.0f * 2.0f / 12.0f;
    rb.addForceAtPosition({0, 0, 10}, rb.worldCenterOfMass() + Vec3(1, 0, 0), ForceMode::Impulse);
    s.step();
    EXPECT_NEAR(rb.velocity().z, 5, 1e-4f);
    // Torque (1, 0, 0) x (0, 0, 10) = (0, -10, 0).
    EXPECT_NEAR(rb.angularVelocity().y, -10 / inertia, 1e-3f);

    PhysicsScene t;
    RigidBody& turned = floatingBox(t, {0, 5, 0});
    turned.setMaxAngularVelocity(100);
    turned.transform().setRotation(angleAxis(90, {0, 1, 0}));
    turned.addRelativeTorque({4, 0, 0}, ForceMode::VelocityChange);
    t.step();
    // Local +X of a body turned 90 degrees about Y is world -Z; the mass does not matter.
    Vec3 w = turned.angularVelocity();
    EXPECT_NEAR(w.z, -4, 1e-3f);
    EXPECT_NEAR(w.x, 0, 1e-3f);
}

TEST(RigidBodyForces, CentreOfMassFollowsTheCollidersUntilSet) {
    PhysicsScene s;
    RigidBody& rb = floatingBox(s, {0, 5, 0});
    // A second box of eight times the volume two metres along +X pulls the centre over.
    s.box("Heavy", {2, 5, 0}, Vec3(2), &rb.transform());
    EXPECT_NEAR(rb.centerOfMass().x, 2 * 8.0f / 9.0f, 1e-4f);
    EXPECT_NEAR(rb.worldCenterOfMass().x, 2 * 8.0f / 9.0f, 1e-4f);
    // A push through the centre of mass does not spin the body; the same push through the
    // object's origin does once the centre is set elsewhere.
    rb.addForceAtPosition({0, 10, 0}, rb.worldCenterOfMass(), ForceMode::Impulse);
    s.step();
    EXPECT_LT(glm::length(rb.angularVelocity()), 1e-4f);
    rb.setCenterOfMass({-1, 0, 0});
    EXPECT_NEAR(rb.worldCenterOfMass().x, rb.transform().position().x - 1, 1e-4f);
    rb.addForceAtPosition({0, 10, 0}, rb.transform().position(), ForceMode::Impulse);
    s.step();
    EXPECT_GT(glm::length(rb.angularVelocity()), 0.1f);
    rb.resetCenterOfMass();
    EXPECT_NEAR(rb.centerOfMass().x, 2 * 8.0f / 9.0f, 1e-4f);
}

TEST(RigidBodyForces, SpinIsCappedByMaxAngularVelocity) {
    PhysicsScene s;
    RigidBody& rb = floatingBox(s, {0, 5, 0});
    rb.addTorque({0, 1000, 0}, ForceMode::Impulse);
    s.step();
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 7.0f, 1e-3f);
}

TEST(RigidBodyForces, ExplosionPushesAwayWithFalloffAndLift) {
    PhysicsScene s;
    RigidBody& near = floatingBox(s, {2, 0, 0});
    RigidBody& far = floatingBox(s, {-7, 0, 0});
    RigidBody& lifted = floatingBox(s, {0, 0, 3});
    for (RigidBody* rb : {&near, &far})
        rb->addExplosionForce(100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
    lifted.addExplosionForce(100, {0, 0, 0}, 5, 2, ForceMode::Impulse);
    s.step();
    // The nearest point of the near box is 1.5 m away: 70 % of the force, straight out.
    EXPECT_NEAR(near.velocity().x, 100 * 0.7f / 2, 1e-3f);
    EXPECT_NEAR(near.velocity().y, 0, 1e-4f);
    EXPECT_EQ(far.velocity(), Vec3(0));  // out of range
    EXPECT_GT(lifted.velocity().z, 0);
    EXPECT_GT(lifted.velocity().y, 0);  // the centre counts as 2 m lower: thrown upward
}

TEST(RigidBodySync, TransformsDriveKinematicAndTeleportDynamicBodies) {
    PhysicsScene s;
    s.ground();
    // A kinematic platform moved by its transform carries the crate standing on it.
    GameObject& platform = s.box("Platform", {0, 0.25f, 0}, {4, 0.5f, 4});
    platform.addComponent<RigidBody>().setKinematic(true);
    RigidBody& crate = s.dynamicBox("Crate", {0, 1.0f, 0}, Vec3(1));
    s.step(20);
    for (int i = 0; i < 50; ++i) {
        platform.transform().translate({0.02f, 0, 0}, Space::World);
        s.step();
    }
    EXPECT_NEAR(platform.transform().position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(crate.transform().position().x, 1.0f, 0.1f);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f);

    // Teleporting a dynamic body keeps its velocity.
    RigidBody& ball = floatingBox(s, {20, 5, 0});
    ball.setVelocity({3, 0, 0});
    s.step();
    ball.transform().setPosition({40, 5, 0});
    s.step();
    EXPECT_NEAR(ball.transform().position().x, 40 + 3 * 0.02f, 1e-4f);
    EXPECT_NEAR(ball.velocity().x, 3, 1e-5f);

    // Kinematic holds it in the air; dynamic again, it falls.
    ball.setKinematic(true);
    s.step(10);
    EXPECT_NEAR(ball.transform().position().y, 5, 1e-5f);
    ball.setKinematic(false);
    ball.setUseGravity(true);
    s.step(25);
    EXPECT_NEAR(ball.transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.01f);
}

TEST(RigidBodySync, CollidersFollowTheirBodyThroughHierarchyChanges) {
    PhysicsScene s;
    RigidBody& body = floatingBox(s, {0, 0, 0});
    body.setVelocity({0, 0, 5});
    // A static collider re-parented under the body becomes part of it.
    GameObject& fin = s.box("Fin", {0, 3, 0}, {0.2f, 1, 0.2f});
    fin.transform().setParent(&body.transform());
    s.step(50);  // one second at 5 m/s
    RaycastHit hit;
    ASSERT_TRUE(
        s.world->raycast({5, 3, 5}, {-1, 0, 0}, 10, kAllLayers, QueryTriggers::Collide, hit));
    EXPECT_EQ(hit.collider, fin.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidBody, &body);
    EXPECT_NEAR(hit.point.x, 0.1f, 1e-3f);

    // Without its body the fin is static where it was left.
    fin.transform().setParent(nullptr);
    s.step(10);
    ASSERT_TRUE(
        s.world->raycast({5, 3, 5}, {-1, 0, 0}, 10, kAllLayers, QueryTriggers::Collide, hit));
    EXPECT_EQ(hit.collider, fin.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidBody, nullptr);
    EXPECT_GT(body.transform().position().z, 5.5f);
}

TEST(RigidBodySync, DisabledBodyLeavesItsCollidersStaticAndComesBackWithItsVelocity) {
    PhysicsScene s;
    RigidBody& body = floatingBox(s, {0, 0, 0});
    body.setVelocity({0, 0, 5});
    s.step(5);
    body.setEnabled(false);
    Vec3 held = body.transform().position();
    s.step(10);
    EXPECT_EQ(body.transform().position(), held);
    RaycastHit hit;
    ASSERT_TRUE(
        s.world->raycast({0, 5, held.z}, {0, -1, 0}, 10, kAllLayers, QueryTriggers::Collide, hit));
    EXPECT_EQ(hit.rigidBody, nullptr);
    body.setEnabled(true);
    s.step(10);
    EXPECT_NEAR(body.transform().position().z, held.z + 1.0f, 1e-3f);
}

TEST(RigidBodyInputs, NonFiniteInputsAreRefusedAndLoggedOnceWithThePath) {
    PhysicsScene s;
    RigidBody& rb = floatingBox(s, {0, 5, 0});
    rb.setVelocity({1, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const size_t before = Log::lines().size();
    Log::setQuiet(true);
    rb.setVelocity({nan, 0, 0});
    rb.setAngularVelocity({0, inf, 0});
    rb.addForce({0, 0, nan}, ForceMode::VelocityChange);
    rb.addTorque({inf, 0, 0});
    rb.addForceAtPosition({1, 0, 0}, {nan, 0, 0});
    rb.addExplosionForce(nan, {0, 0, 0}, 5);
    rb.setMass(nan);
    rb.setMass(inf);
    rb.setDrag(nan);
    rb.setCenterOfMass({nan, nan, nan});
    Log::setQuiet(false);
    s.step();

    EXPECT_NEAR(rb.velocity().x, 1, 1e-5f) << "every bad input was dropped";
    EXPECT_EQ(glm::length(rb.angularVelocity()), 0);
    EXPECT_EQ(rb.mass(), 2);
    EXPECT_TRUE(std::isfinite(rb.transform().position().y));
    std::vector<std::string> lines(Log::lines().begin() + long(before), Log::lines().end());
    int warnings = 0;
    for (const std::string& l : lines)
        if (l.find("non-finite") != std::string::npos) {
            ++warnings;
            EXPECT_NE(l.find("'Box'"), std::string::npos) << l;
        }
    EXPECT_EQ(warnings, 1) << "one line per body, not one per call";
}

TEST(RigidBodyInputs, MassHasOneFloorThatNaNCannotPass) {
    PhysicsScene s;
    RigidBody& rb = floatingBox(s, {0, 5, 0});
    for (float m : {0.0f, -3.0f, 1e-9f}) {
        rb.setMass(m);
        EXPECT_EQ(rb.mass(), kMinMass) << m;
    }
    EXPECT_EQ(validMass(std::numeric_limits<float>::quiet_NaN()), kMinMass);
    rb.setMass(5);
    EXPECT_EQ(rb.mass(), 5);
}

TEST(MathApproximately, OneToleranceForEveryCaller) {
    struct Case {
        float a, b;
        bool same;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Case c : {Case{0, 0, true}, Case{0, 9e-6f, true}, Case{0, 2e-5f, false},
                   Case{1000, 1000.0009f, true}, Case{1000, 1000.01f, false},
                   Case{-5, 5, false}, Case{nan, nan, false}, Case{nan, 0, false}}) {
        EXPECT_EQ(approximately(c.a, c.b), c.same) << c.a << " vs " << c.b;
        EXPECT_EQ(approximately(c.b, c.a), c.same) << "symmetric";
    }
}

}  // namespace
}  // namespace sl
