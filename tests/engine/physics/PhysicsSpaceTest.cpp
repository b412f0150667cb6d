// The Bullet layer below the scene: integration rules, queries, layers, pairs and joints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/physics/PhysicsSpace.h"

namespace sl {
namespace {

constexpr float kDt = 0.02f;

// Builds a body of one box part from half extents. The key is given to both the body and its part,
// so the partKey of a hit and the keys of a contact pair name the body directly.
BodyDef boxDef(MotionType motion, const Vec3& position, const Vec3& half, uint64_t key,
               int layer = 0) {
    BodyDef d;
    d.motion = motion;
    d.pose.position = position;
    d.parts.push_back({ShapeDef::box(half), {}, key, layer});
    d.key = key;
    d.layer = layer;
    return d;
}

BodyDef sphereDef(const Vec3& position, float radius, uint64_t key) {
    BodyDef d;
    d.motion = MotionType::Dynamic;
    d.pose.position = position;
    d.parts.push_back({ShapeDef::sphere(radius), {}, key, 0});
    d.key = key;
    return d;
}

// A flat 4 x 4 m mesh in the XZ plane split into 8 triangles, uv = (x, z) / 4 + 0.5.
std::shared_ptr<MeshShape> gridMesh() {
    auto mesh = std::make_shared<MeshShape>();
    for (int z = 0; z <= 2; ++z)
        for (int x = 0; x <= 2; ++x) {
            Vec3 p(-2.0f + 2.0f * x, 0, -2.0f + 2.0f * z);
            mesh->positions.push_back(p);
            mesh->uvs.push_back(Vec2(p.x, p.z) / 4.0f + 0.5f);
        }
    for (uint32_t z = 0; z < 2; ++z)
        for (uint32_t x = 0; x < 2; ++x) {
            // Vertices lie in rows of three along x, so i + 1 is the next in x and i + 3 the next
            // in z. Both triangles of a cell wind to face +Y.
            uint32_t i = z * 3 + x;
            for (uint32_t k : {i, i + 3, i + 1, i + 1, i + 3, i + 4}) mesh->indices.push_back(k);
        }
    return mesh;
}

TEST(PhysicsSpaceIntegration, FreeFallMatchesBallisticFormulaAtAnyStep) {
    for (float dt : {0.02f, 0.006f, 1.0f / 60.0f}) {
        PhysicsSpace space;
        PhysicsBody& ball = space.createBody(sphereDef({0, 100, 0}, 0.5f, 1));
        int steps = int(std::lround(1.0f / dt));
        for (int i = 0; i < steps; ++i) space.step(dt);
        float t = steps * dt;
        // The 1 % tolerance tells integrators apart: moving by the new velocity alone would fall
        // further by a share of 1 / steps, which is 2 % at 50 steps.
        float expected = 0.5f * 9.81f * t * t;
        float fallen = 100.0f - ball.pose().position.y;
        EXPECT_NEAR(fallen, expected, expected * 0.01f) << "dt " << dt;
        EXPECT_NEAR(-ball.velocity().y, 9.81f * t, 9.81f * t * 0.01f) << "dt " << dt;
    }
}

TEST(PhysicsSpaceIntegration, DragScalesVelocityByOneMinusDragDtEachStep) {
    struct Case {
        float drag;
        int steps;
    };
    for (Case c : {Case{0.5f, 100}, Case{3.0f, 200}, Case{80.0f, 3}}) {
        PhysicsSpace space;
        BodyDef def = sphereDef({0, 0, 0}, 0.5f, 1);
        def.useGravity = false;
        def.drag = c.drag;
        PhysicsBody& body = space.createBody(def);
        body.setVelocity({5, 0, 0});
        // Drag 0.5 gives 0.99 per step and drag 3 gives 0.94. Drag 80 would give -0.6 and turn the
        // body round, so the factor stops at 0 and the body halts in the first step.
        float factor = std::max(0.0f, 1.0f - c.drag * kDt);
        double v = 5, x = 0;
        for (int i = 0; i < c.steps; ++i) {
            space.step(kDt);
            double next = v * factor;
            // Position moves by the mean of the old and new velocity. With drag 80 that is 0.5 * 5
            // * 0.02 = 0.05 m in the first step and nothing after.
            x += 0.5 * (v + next) * kDt;
            v = next;
            ASSERT_NEAR(body.velocity().x, v, 1e-4 * 5 + 1e-7)
                << "drag " << c.drag << " step " << i;
        }
        EXPECT_NEAR(body.pose().position.x, x, 1e-3) << "drag " << c.drag;
        if (c.drag >= 3) {
            EXPECT_LT(std::abs(body.velocity().x), 1e-3f) << "drag " << c.drag;
        }
    }
}

TEST(PhysicsSpaceIntegration, BoxAtRestOnGroundDoesNotDrift) {
    PhysicsSpace space;
    space.createBody(boxDef(MotionType::Static, {0, -0.5f, 0}, {20, 0.5f, 20}, 1));
    PhysicsBody& box =
        space.createBody(boxDef(MotionType::Dynamic, {0.3f, 0.5f, -0.2f}, Vec3(0.5f), 2));
    Vec3 start = box.pose().position;
    float worst = 0;
    for (int i = 0; i < 500; ++i) {
        space.step(kDt);
        // Keeps the largest distance of the whole run, so that a hop or slide that later returns
        // also fails.
        worst = std::max(worst, glm::length(box.pose().position - start));
    }
    EXPECT_LT(worst, 1e-3f);
    EXPECT_LT(glm::length(box.velocity()), 1e-3f);
}

TEST(PhysicsSpaceIntegration, ContinuousBodyDoesNotTunnelThroughThinWall) {
    // The run with the flag off is the control: it shows that this speed and wall really do let a
    // ball through.
    for (bool continuous : {false, true}) {
        PhysicsSpace space;
        space.createBody(boxDef(MotionType::Static, {0, 0, 10}, {5, 5, 0.05f}, 1));
        BodyDef def = sphereDef({0, 0, 0}, 0.2f, 2);
        def.useGravity = false;
        def.continuous = continuous;
        PhysicsBody& ball = space.createBody(def);
        // 250 km/h is 69.4 m/s. Unswept, step 7 ends at z 9.72 with the ball's front at 9.92,
        // short of the wall's face at 9.95, and step 8 lands at 11.11.
        ball.setVelocity({0, 0, 250 / 3.6f});
        for (int i = 0; i < 20; ++i) space.step(kDt);
        bool through = ball.pose().position.z > 10;
        // Without the sweep one step moves 1.4 m and skips the 10 cm wall.
        EXPECT_EQ(through, !continuous) << "continuous " << continuous;
    }
}

TEST(PhysicsSpaceLayers, IgnoredLayerPairNeverCollides) {
    PhysicsSpace space;
    space.setIgnoreLayerCollision(8, 9, true);
    space.createBody(boxDef(MotionType::Static, {0, -0.5f, 0}, {20, 0.5f, 20}, 1, 9));
    PhysicsBody& ghost =
        space.createBody(boxDef(MotionType::Dynamic, {-3, 1, 0}, Vec3(0.5f), 2, 8));
    PhysicsBody& solid =
        space.createBody(boxDef(MotionType::Dynamic, {3, 1, 0}, Vec3(0.5f), 3, 12));
    for (int i = 0; i < 100; ++i) {
        space.step(kDt);
        for (const ContactPair& p : space.pairs()) EXPECT_FALSE(p.keyA == 1 && p.keyB == 2);
    }
    EXPECT_LT(ghost.pose().position.y, -5.0f);
    EXPECT_NEAR(solid.pose().position.y, 0.5f, 0.02f);

    // Ignoring a pair that already touches drops the contact at once.
    space.setIgnoreLayerCollision(12, 9, true);
    for (int i = 0; i < 50; ++i) space.step(kDt);
    EXPECT_LT(solid.pose().position.y, -1.0f);
    // Asked with the layers the other way round from the call that set them: the rule is
    // symmetric.
    EXPECT_TRUE(space.ignoresLayerCollision(9, 12));
    EXPECT_FALSE(space.ignoresLayerCollision(9, 0));
}

TEST(PhysicsSpacePairs, PartsOfACompoundAreReportedOncePerPairInKeyOrder) {
    PhysicsSpace space;
    // Keys run against creation order: 5 before 2 here, and 7 before 3 in the dumbbell. Pairs
    // listed in the order of creation would fail the checks.
    space.createBody(boxDef(MotionType::Static, {-1, -0.5f, 0}, {0.9f, 0.5f, 2}, 5));
    space.createBody(boxDef(MotionType::Static, {1, -0.5f, 0}, {0.9f, 0.5f, 2}, 2));
    // A dumbbell: two boxes resting one on each ground block.
    BodyDef d;
    d.motion = MotionType::Dynamic;
    d.pose.position = {0, 0.25f, 0};
    d.parts.push_back({ShapeDef::box(Vec3(0.25f)), {{-1, 0, 0}, {1, 0, 0, 0}}, 7, 0});
    d.parts.push_back({ShapeDef::box(Vec3(0.25f)), {{1, 0, 0}, {1, 0, 0, 0}}, 3, 0});
    // The body's own key appears in no pair; pairs carry the keys of parts.
    d.key = 10;
    space.createBody(d);
    for (int i = 0; i < 30; ++i) space.step(kDt);
    const auto& pairs = space.pairs();
    ASSERT_EQ(pairs.size(), 2u);
    // Left part (7) on the left block (5), right part (3) on the right block (2).
    EXPECT_EQ(pairs[0].keyA, 2u);
    EXPECT_EQ(pairs[0].keyB, 3u);
    EXPECT_EQ(pairs[1].keyA, 5u);
    EXPECT_EQ(pairs[1].keyB, 7u);
    for (const ContactPair& p : pairs) {
        ASSERT_GT(p.contactCount, 0u);
        // Each pair owns a run of the shared contact list, from firstContact on for contactCount
        // entries.
        for (uint32_t i = 0; i < p.contactCount; ++i) {
            // A is the ground, B the dumbbell: normals point from B to A, i.e. down.
            EXPECT_NEAR(space.contacts()[p.firstContact + i].normal.y, -1.0f, 1e-3f);
        }
    }
}

TEST(PhysicsSpaceQueries, SphereCastStopsWhereTheSphereTouchesTheWall) {
    PhysicsSpace space;
    space.createBody(boxDef(MotionType::Static, {0, 0, 10.5f}, {5, 5, 0.5f}, 1));
    for (float radius : {0.1f, 0.5f, 2.0f}) {
        SpaceHit hit;
        ASSERT_TRUE(space.sphereCast({0, 1, 0}, radius, {0, 0, 1}, 50, {}, hit)) << radius;
        // The distance is how far the centre travels: with radius 2 it stops at z 8, while the
        // contact point stays on the wall's face at 10.
        EXPECT_NEAR(hit.distance, 10 - radius, 1e-3f) << radius;
        EXPECT_NEAR(hit.point.z, 10, 1e-3f) << radius;
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f) << radius;
        EXPECT_EQ(hit.partKey, 1u);
    }
    SpaceHit hit;
    // Touching needs 9.5 m of travel, more than the 9 allowed. The second cast begins inside the
    // wall, which spans z 10 to 11, and such an overlap is not reported as a hit.
    EXPECT_FALSE(space.sphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, 9, {}, hit)) << "too short";
    EXPECT_FALSE(space.sphereCast({0, 1, 10.5f}, 0.5f, {0, 0, 1}, 9, {}, hit)) << "starts inside";
}

TEST(PhysicsSpaceQueries, RayOnMeshReportsTheTextureCoordinateUnderTheHit) {
    auto mesh = gridMesh();
    struct Case {
        Pose pose;
        Vec3 scale;
    };
    Case cases[] = {
        {Pose{}, Vec3(1)},
        {Pose{{3, 1, -2}, angleAxis(20, {1, 0, 0.3f})}, Vec3(1)},
        {Pose{{0, -1, 0}, angleAxis(-35, {0, 0, 1})}, Vec3(2, 1, 0.5f)},
    };
    for (const Case& c : cases) {
        PhysicsSpace space;
        BodyDef d;
        d.pose = c.pose;
        d.parts.push_back({ShapeDef::triangleMesh(mesh, c.scale), {}, 1, 0});
        space.createBody(d);
        for (Vec2 target : {Vec2(0.3f, 0.7f), Vec2(-1.9f, 1.1f), Vec2(1.23f, -0.41f)}) {
            // Target point given in mesh coordinates before scale.
            Vec3 local(target.x, 0, target.y);
            Vec3 world = c.pose.transformPoint(local * c.scale);
            Vec3 up = c.pose.rotation * Vec3(0, 1, 0);
            // Starts 3 m off the surface along its normal and a little to the side, so the ray
            // comes in at a slant and a wrong hit point would show in the coordinate.
            Vec3 origin = world + up * 3.0f + c.pose.rotation * Vec3(0.4f, 0, -0.2f);
            SpaceHit hit;
            ASSERT_TRUE(space.raycast(origin, world - origin, 10, {}, hit));
            // The scale plays no part in the texture coordinate: target (0.3, 0.7) gives (0.575,
            // 0.675) in all three cases.
            Vec2 expected = target / 4.0f + 0.5f;
            EXPECT_NEAR(hit.uv.x, expected.x, 1e-4f);
            EXPECT_NEAR(hit.uv.y, expected.y, 1e-4f);
            EXPECT_NEAR(glm::length(hit.point - world), 0, 1e-4f);
            EXPECT_GE(hit.triangleIndex, 0);
        }
    }
}

TEST(PhysicsSpaceQueries, FiltersByLayerTriggerAndOwner) {
    PhysicsSpace space;
    // Along +Z: a trigger at 2 (layer 0), a box of the car (owner 50) at 4, a box on the
    // ignore-raycast layer at 6, a plain box at 8.
    BodyDef trigger = boxDef(MotionType::Static, {0, 0, 2}, Vec3(0.5f), 1);
    trigger.trigger = true;
    space.createBody(trigger);
    BodyDef own = boxDef(MotionType::Dynamic, {0, 0, 4}, Vec3(0.5f), 2, 8);
    own.useGravity = false;
    own.ownerKey = 50;
    space.createBody(own);
    space.createBody(boxDef(MotionType::Static, {0, 0, 6}, Vec3(0.5f), 3, kIgnoreRaycastLayer));
    space.createBody(boxDef(MotionType::Static, {0, 0, 8}, Vec3(0.5f), 4, 0));

    struct Case {
        // Layer mask, whether triggers count, and the owner whose parts are skipped; 0 skips no
        // one here.
        QueryFilter filter;
        // Key of the first part hit, or 0 for no hit, which works because no part here has key 0.
        uint64_t expected;
    };
    Case cases[] = {
        {{kDefaultRaycastLayers, true, 0}, 1},
        {{kDefaultRaycastLayers, false, 0}, 2},
        {{kDefaultRaycastLayers, false, 50}, 4},
        {{kAllLayers, false, 50}, 3},
        {{1u << 8, false, 0}, 2},
        {{1u << 8, false, 50}, 0},
    };
    for (const Case& c : cases) {
        SpaceHit hit;
        bool found = space.raycast({0, 0, 0}, {0, 0, 1}, 20, c.filter, hit);
        EXPECT_EQ(found ? hit.partKey : 0u, c.expected);
        if (found) {
            // Keys match the layout, with key k centred at z 2k, so the near face is at 2k - 0.5:
            // 5.5 for key 3.
            EXPECT_NEAR(hit.distance, float(hit.partKey) * 2.0f - 0.5f, 1e-4f);
        }
    }

    std::vector<SpaceHit> hits;
    space.raycastAll({0, 0, 0}, {0, 0, 1}, 20, {kAllLayers, true, 0}, hits);
    ASSERT_EQ(hits.size(), 4u);
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].partKey, i + 1);

    // The vector still holds four entries from the call above; the size of 2 shows that a query
    // replaces them. The sphere spans z 3.8 to 6.2 and so reaches just the boxes at 4 and 6.
    space.overlapSphere({0, 0, 5}, 1.2f, {kAllLayers, true, 0}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].partKey, 2u);
    EXPECT_EQ(hits[1].partKey, 3u);
    space.overlapSphere({0, 0, 5}, 1.2f, {kDefaultRaycastLayers, true, 0}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].partKey, 2u);
}

TEST(PhysicsSpaceQueries, CompoundPartsAreTellApartByRaysAndOverlaps) {
    PhysicsSpace space;
    BodyDef d;
    d.motion = MotionType::Kinematic;
    d.pose = Pose{{0, 0, 5}, angleAxis(90, {0, 1, 0})};
    d.parts.push_back({ShapeDef::box(Vec3(0.5f)), {{0, 0, -2}, {1, 0, 0, 0}}, 11, 0});
    d.parts.push_back({ShapeDef::sphere(0.5f), {{0, 0, 2}, {1, 0, 0, 0}}, 12, 4});
    d.key = 10;
    space.createBody(d);
    // Turned 90 degrees about Y, local -Z lies at world -X.
    SpaceHit hit;
    ASSERT_TRUE(space.raycast({-2, 5, 5}, {0, -1, 0}, 10, {}, hit));
    EXPECT_EQ(hit.partKey, 11u);
    ASSERT_TRUE(space.raycast({2, 5, 5}, {0, -1, 0}, 10, {}, hit));
    EXPECT_EQ(hit.partKey, 12u);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // The mask is tested against the layer of the part: only the sphere is on layer 4, and taking
    // that layer out leaves nothing under this ray.
    EXPECT_FALSE(space.raycast({2, 5, 5}, {0, -1, 0}, 10, {~(1u << 4), true, 0}, hit));
    std::vector<SpaceHit> hits;
    space.overlapSphere({2.8f, 0, 5}, 0.5f, {kAllLayers, true, 0}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].partKey, 12u);
}

TEST(PhysicsSpaceJoints, HingeLimitsHoldThePendulum) {
    struct Case {
        bool limits;
        float lower, upper;
    };
    for (Case c : {Case{true, -30, 30}, Case{true, -10, 45}, Case{false, 0, 0}}) {
        PhysicsSpace space;
        // A bar hanging sideways from a hinge about Z at the origin: it swings down.
        BodyDef bar = boxDef(MotionType::Dynamic, {1, 0, 0}, {1, 0.1f, 0.1f}, 1);
        bar.angularDrag = 0;
        PhysicsBody& body = space.createBody(bar);
        JointDef j;
        j.bodyA = &body;
        // No second body is given, so the bar hangs from a fixed point in the world: its anchor at
        // local x -1 is the origin.
        j.anchor = {-1, 0, 0};
        j.axis = {0, 0, 1};
        j.useLimits = c.limits;
        j.lowerLimit = c.lower;
        j.upperLimit = c.upper;
        PhysicsJoint& joint = space.createJoint(j);
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 200; ++i) {
            space.step(kDt);
            lo = std::min(lo, joint.angle());
            hi = std::max(hi, joint.angle());
            // The anchor stays put (the solver lets it give a little when a limit is hit).
            EXPECT_LT(glm::length(body.pose().transformPoint({-1, 0, 0})), 0.05f);
        }
        if (c.limits) {
            EXPECT_GE(lo, std::min(c.lower, c.upper) - 3.0f);
            EXPECT_LE(hi, std::max(c.lower, c.upper) + 3.0f);
            // Gravity pulls the bar toward one end of its range.
            EXPECT_TRUE(std::abs(lo - c.lower) < 3.0f || std::abs(hi - c.upper) < 3.0f);
        } else {
            // 80 is more than the 60 degree range of the widest limited case plus its 3 degrees of
            // give at both ends.
            EXPECT_GT(hi - lo, 80.0f);
        }
    }
}

TEST(PhysicsSpaceJoints, ConeTwistKeepsSwingInsideItsCone) {
    PhysicsSpace space;
    BodyDef root = boxDef(MotionType::Static, {0, 2, 0}, Vec3(0.2f), 1);
    PhysicsBody& anchor = space.createBody(root);
    // A limb pointing along +X from the anchor, swinging down under gravity.
    BodyDef limbDef = boxDef(MotionType::Dynamic, {0.7f, 2, 0}, {0.5f, 0.1f, 0.1f}, 2);
    PhysicsBody& limb = space.createBody(limbDef);
    JointDef j;
    j.type = JointDef::Type::ConeTwist;
    j.bodyA = &limb;
    j.bodyB = &anchor;
    // The limb's inner end: centre x 0.7 less 0.5 puts the joint at 0.2, on the anchor box's face.
    j.anchor = {-0.5f, 0, 0};
    j.axis = {1, 0, 0};
    j.swingAxis = {0, 1, 0};
    j.swing1Limit = 20;
    j.swing2Limit = 20;
    j.twistLimit = 10;
    space.createJoint(j);
    float worst = 0;
    for (int i = 0; i < 200; ++i) {
        space.step(kDt);
        Vec3 dir = limb.pose().rotation * Vec3(1, 0, 0);
        worst = std::max(worst, angleBetween(dir, {1, 0, 0}));
    }
    EXPECT_GT(worst, 15.0f);  // it does swing down
    EXPECT_LT(worst, 25.0f);  // but not past the cone
}

uint64_t hashBodies(const std::vector<PhysicsBody*>& bodies) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        uint32_t bits;
        // Takes the raw bits, so that even 0 and -0 count as different.
        std::memcpy(&bits, &f, 4);
        // Order matters, and as the multiplier is odd the step can be undone, so a difference in a
        // single float always changes the result.
        h = (h ^ bits) * 1099511628211ull;
    };
    for (PhysicsBody* b : bodies) {
        Pose p = b->pose();
        for (int k = 0; k < 3; ++k)
            mix(p.position[k]), mix(b->velocity()[k]), mix(b->angularVelocity()[k]);
        for (int k = 0; k < 4; ++k) mix(p.rotation[k]);
    }
    return h;
}

uint64_t runPile() {
    PhysicsSpace space;
    std::vector<PhysicsBody*> bodies;
    space.createBody(boxDef(MotionType::Static, {0, -0.5f, 0}, {20, 0.5f, 20}, 1));
    for (int i = 0; i < 12; ++i) {
        // Spheres and boxes alternate, 1.1 m apart in height. A turned box reaches at most 0.4 *
        // sqrt(3) = 0.69 m from its centre, so with a 0.4 m sphere next to it nothing overlaps at
        // the start.
        BodyDef d = i % 2
                        ? sphereDef({0.1f * i, 1.0f + i * 1.1f, 0.05f * i}, 0.4f, uint64_t(10 + i))
                        : boxDef(MotionType::Dynamic, {-0.07f * i, 1.0f + i * 1.1f, 0}, Vec3(0.4f),
                                 uint64_t(10 + i));
        d.pose.rotation = angleAxis(7.0f * i, {1, 1, 0});
        bodies.push_back(&space.createBody(d));
    }
    for (int i = 0; i < 300; ++i) space.step(kDt);
    // The bodies belong to the space, which ends with this function, so their state is hashed
    // here.
    return hashBodies(bodies);
}

TEST(PhysicsSpaceDeterminism, SameSetupGivesTheSameStateBitForBit) {
    // Compares two runs with each other, not with a stored value, so a different but repeatable
    // result on another platform still passes.
    uint64_t first = runPile();
    EXPECT_EQ(first, runPile());
}

}  // namespace
}  // namespace sl
