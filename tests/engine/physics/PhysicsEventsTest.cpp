// Trigger and collision callbacks: once per collider pair and step, to the right behaviours.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/engine/physics/PhysicsTestScene.h"

namespace sl {
namespace {

using test::EventLog;
using test::PhysicsScene;

GameObject& triggerVolume(PhysicsScene& s, const std::string& name, const Vec3& at,
                          const Vec3& size) {
    GameObject& go = s.box(name, at, size);
    go.getComponent<BoxCollider>()->setTrigger(true);
    return go;
}

// Events of one step, grouped by "receiver kind other".
std::map<std::string, int> countLines(const std::vector<std::string>& lines) {
    std::map<std::string, int> out;
    for (const std::string& l : lines) ++out[l];
    return out;
}

TEST(PhysicsEvents, TriggerEnterStayExitOncePerPairThroughOverlappingVolumes) {
    std::vector<std::string> lines;  // outlives the scene: teardown reports exits too
    PhysicsScene s;
    // Two volumes overlapping between z = 4 and z = 6; the car-like body crosses both.
    GameObject& a = triggerVolume(s, "A", {0, 0, 4}, {4, 4, 4});
    GameObject& b = triggerVolume(s, "B", {0, 0, 6}, {4, 4, 4});
    RigidBody& body = s.dynamicBox("Body", {0, 0, -2}, Vec3(0.5f));
    body.setUseGravity(false);
    // A child collider: its events reach the body's object too.
    GameObject& nose = s.engine.scene().createObject("Nose", &body.transform());
    nose.transform().setLocalPosition({0, 0, 0.5f});
    nose.addComponent<SphereCollider>().setRadius(0.2f);
    for (GameObject* go : {&a, &b, &body.gameObject(), &nose})
        go->addComponent<EventLog>().lines = &lines;
    body.setVelocity({0, 0, 10});

    std::map<std::string, int> totals;
    std::map<std::string, int> firstStep, lastStep;
    for (int i = 0; i < 80; ++i) {
        lines.clear();
        s.step();
        for (auto& [line, n] : countLines(lines)) {
            // The body's object hears the pairs of both its colliders: two of each at most.
            bool bodyLine = line.rfind("Body ", 0) == 0;
            EXPECT_EQ(n, bodyLine ? std::min(n, 2) : 1) << line << " repeated in step " << i;
            totals[line] += n;
            if (!firstStep.count(line)) firstStep[line] = i;
            lastStep[line] = i;
        }
    }
    EXPECT_GT(body.transform().position().z, 10.0f);
    // Each volume sees each of the two colliders enter once and leave once; the body's
    // object hears about both of its colliders, the nose about itself only.
    for (const char* volume : {"A", "B"}) {
        for (const char* part : {"Body", "Nose"}) {
            std::string v = volume, p = part;
            EXPECT_EQ(totals[v + " trigger-enter " + p], 1) << v << " " << p;
            EXPECT_EQ(totals[v + " trigger-exit " + p], 1) << v << " " << p;
            EXPECT_LT(firstStep[v + " trigger-enter " + p], firstStep[v + " trigger-stay " + p]);
            EXPECT_LT(lastStep[v + " trigger-stay " + p], firstStep[v + " trigger-exit " + p]);
            // Stay every step in between.
            EXPECT_EQ(
                totals[v + " trigger-stay " + p],
                firstStep[v + " trigger-exit " + p] - firstStep[v + " trigger-enter " + p] - 1);
        }
        EXPECT_EQ(totals[std::string("Nose trigger-enter ") + volume], 1);
        EXPECT_EQ(totals[std::string("Nose trigger-exit ") + volume], 1);
    }
    // Body and nose each pair with both volumes: two body-side enters per volume.
    EXPECT_EQ(totals["Body trigger-enter A"], 2);
    EXPECT_EQ(totals["Body trigger-exit B"], 2);
    // The volumes overlap each other but neither moves: no events between them.
    EXPECT_EQ(totals["A trigger-enter B"], 0);
}

TEST(PhysicsEvents, LeavingTheWorldInsideAVolumeGivesOneExit) {
    enum class Way {
        DisableCollider,
        DeactivateObject,
        DestroyObject,
        DestroyCollider,
        DestroyVolume
    };
    struct Case {
        Way way;
        bool boxHearsExit;  // the box's own behaviour still runs afterwards
    };
    for (Case c : {Case{Way::DisableCollider, true}, Case{Way::DeactivateObject, false},
                   Case{Way::DestroyObject, false}, Case{Way::DestroyCollider, true},
                   Case{Way::DestroyVolume, true}}) {
        std::vector<std::string> lines;  // outlives the scene: teardown reports exits too
        PhysicsScene s;
        GameObject& volume = triggerVolume(s, "Volume", {0, 0, 0}, Vec3(4));
        RigidBody& box = s.dynamicBox("Box", {0, 0, 0}, Vec3(0.5f));
        box.setUseGravity(false);
        volume.addComponent<EventLog>().lines = &lines;
        box.gameObject().addComponent<EventLog>().lines = &lines;
        s.step(3);
        ASSERT_EQ(std::count(lines.begin(), lines.end(), "Volume trigger-enter Box"), 1);
        lines.clear();

        Scene& scene = s.engine.scene();
        switch (c.way) {
            case Way::DisableCollider:
                box.gameObject().getComponent<BoxCollider>()->setEnabled(false);
                break;
            case Way::DeactivateObject:
                box.gameObject().setActive(false);
                break;
            case Way::DestroyObject:
                scene.destroy(box.gameObject());
                break;
            case Way::DestroyCollider:
                scene.destroy(*box.gameObject().getComponent<BoxCollider>());
                break;
            case Way::DestroyVolume:
                scene.destroy(volume);
                break;
        }
        s.step(3);
        // A deferred destroy lets this frame's step report one more stay; then the exits.
        std::vector<std::string> exits;
        int stays = 0;
        for (const std::string& l : lines) {
            if (l.find("stay") != std::string::npos) {
                EXPECT_TRUE(exits.empty()) << "stay after exit: " << l;
                ++stays;
            } else {
                exits.push_back(l);
            }
        }
        std::vector<std::string> expected;
        if (c.way != Way::DestroyVolume) expected.push_back("Volume trigger-exit Box");
        if (c.boxHearsExit) expected.push_back("Box trigger-exit Volume");
        std::sort(exits.begin(), exits.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(exits, expected) << "way " << int(c.way);
        EXPECT_LE(stays, 2) << "way " << int(c.way);
    }
}

TEST(PhysicsEvents, ReEnabledColliderEntersAgain) {
    std::vector<std::string> lines;  // outlives the scene: teardown reports exits too
    PhysicsScene s;
    GameObject& volume = triggerVolume(s, "Volume", {0, 0, 0}, Vec3(4));
    volume.addComponent<EventLog>().lines = &lines;
    GameObject& probe = s.box("Probe", {0, 0, 0}, Vec3(0.5f));
    probe.addComponent<RigidBody>().setKinematic(true);
    s.step(2);
    probe.setActive(false);
    s.step(2);
    probe.setActive(true);
    s.step(2);
    auto counts = countLines(lines);
    EXPECT_EQ(counts["Volume trigger-enter Probe"], 2);
    EXPECT_EQ(counts["Volume trigger-exit Probe"], 1);
}

TEST(PhysicsEvents, CollisionReportsContactsNormalsAndImpactSpeed) {
    std::vector<std::string> lines;  // outlives the scene: teardown reports exits too
    PhysicsScene s;
    GameObject& ground = s.ground();
    RigidBody& box = s.dynamicBox("Box", {0, 2.5f, 0}, Vec3(1));
    EventLog& groundLog = ground.addComponent<EventLog>();
    EventLog& boxLog = box.gameObject().addComponent<EventLog>();
    groundLog.lines = boxLog.lines = &lines;
    float impactSpeed = 0;
    for (int i = 0; i < 60 && boxLog.collisions.empty(); ++i) {
        impactSpeed = glm::length(box.velocity());
        s.step();
    }
    ASSERT_EQ(boxLog.collisions.size(), 1u);
    const Collision& hit = boxLog.collisions[0];
    EXPECT_EQ(hit.collider, ground.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidBody, nullptr);
    EXPECT_EQ(hit.gameObject, &ground);
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.normal.y, 1, 1e-3f);  // pushes the box up, away from the ground
        EXPECT_NEAR(p.point.y, 0, 0.05f);
        EXPECT_EQ(p.thisCollider, box.gameObject().getComponent<BoxCollider>());
    }
    // The ground does not move: the relative velocity is the box's speed as it came down.
    EXPECT_NEAR(hit.relativeVelocity.y, impactSpeed, 0.25f);
    EXPECT_GT(hit.impulse.y, 0);
    ASSERT_EQ(groundLog.collisions.size(), 1u);
    EXPECT_NEAR(groundLog.collisions[0].contacts[0].normal.y, -1, 1e-3f);
    EXPECT_EQ(groundLog.collisions[0].rigidBody, &box);

    lines.clear();
    s.step(5);
    EXPECT_EQ(countLines(lines)["Box collision-stay Ground"], 5);
    lines.clear();
    box.transform().setPosition({0, 10, 0});
    s.step(2);
    auto counts = countLines(lines);
    EXPECT_EQ(counts["Box collision-exit Ground"], 1);
    EXPECT_EQ(counts["Ground collision-exit Box"], 1);
    EXPECT_EQ(counts.size(), 2u);
}

TEST(PhysicsEvents, IgnoredLayersNeverTouchAndLayerChangesApply) {
    std::vector<std::string> lines;  // outlives the scene: teardown reports exits too
    PhysicsScene s;
    s.world->setIgnoreLayerCollision(8, 12);
    s.ground(0, 12).addComponent<EventLog>().lines = &lines;
    RigidBody& car = s.dynamicBox("Car", {-3, 1, 0}, Vec3(1));
    car.gameObject().setLayer(8);
    RigidBody& crate = s.dynamicBox("Crate", {3, 1, 0}, Vec3(1));
    GameObject& zone = triggerVolume(s, "Zone", {-3, -2, 0}, Vec3(3));
    zone.setLayer(12);
    s.step(60);
    EXPECT_LT(car.transform().position().y, -5.0f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    for (const std::string& l : lines) EXPECT_EQ(l.find("Car"), std::string::npos) << l;
    // Moving the crate to layer 8 at run time lets it drop through as well.
    crate.gameObject().setLayer(8);
    s.step(60);
    EXPECT_LT(crate.transform().position().y, -5.0f);
}

}  // namespace
}  // namespace sl
