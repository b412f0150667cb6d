// Particle systems, trails and strips simulate the same with or without GL; these run on the
// null backend and step the engine's frames.
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/StripRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace sl::test {
namespace {

class Effects : public RenderFixture {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so tests can use the
        // engine unchecked.
        ASSERT_TRUE(start(RenderBackend::Null));
        // Reseeding before each test keeps random values independent of the order in which tests
        // run.
        Random::seed(7);
    }
    ParticleSystem& addParticles() {
        GameObject& go = engine->scene().createObject("Fx");
        auto& ps = go.addComponent<ParticleSystem>();
        // Without speed the particles stay where they were emitted, so positions can be compared
        // exactly.
        ps.startSpeed = 0;
        return ps;
    }
};

TEST_F(Effects, EmissionRateBurstsLifetimeAndTheEmissionSwitch) {
    ParticleSystem& ps = addParticles();
    ps.rateOverTime = 50;  // one per 0.02 s frame
    ps.startLifetime = 0.5f;
    ps.duration = 10;
    ps.bursts = {{0.1f, 30}};
    ASSERT_TRUE(ps.isPlaying()) << "plays on awake";
    frame(4);  // 0.08 s: rate only
    EXPECT_EQ(ps.particleCount(), 4);
    frame(2);  // the burst at 0.1 s
    // Six frames at one particle each, plus the burst of 30.
    EXPECT_EQ(ps.particleCount(), 36);
    frame(25);  // 0.62 s: the burst has died, the rate keeps about 0.5 s worth alive
    // 50 per second for a 0.5 s lifetime is 25; the margin of 1 allows for a particle expiring on
    // a frame boundary.
    EXPECT_NEAR(ps.particleCount(), 25, 1);
    ps.setEmissionEnabled(false);
    // 30 frames are 0.6 s, longer than the 0.5 s lifetime, so the last particle emitted has
    // expired too.
    frame(30);
    EXPECT_EQ(ps.particleCount(), 0) << "nothing new once emission is off";
    EXPECT_TRUE(ps.isPlaying());
    ps.setEmissionEnabled(true);
    ps.maxParticles = 5;
    ps.emit(100);
    EXPECT_EQ(ps.particleCount(), 5) << "capped";
}

TEST_F(Effects, ColourAndSizeOverLifetime) {
    ParticleSystem& ps = addParticles();
    ps.rateOverTime = 0;
    ps.startLifetime = 1;
    ps.startSize = 2;
    ps.startColor = {1, 0, 0, 1};
    ps.endColor = {0, 0, 1, 0};
    ps.sizeOverLifetime = Curve::linear(0, 1, 1, 0.5f);
    ps.emit(1);
    // Half of the 1 s lifetime. The colour is midway between start and end, and the curve, falling
    // from 1 to 0.5, gives 0.75, so the size is 2 * 0.75 = 1.5.
    ps.simulate(0.5f);
    const Particle& p = ps.particles().front();
    Color c = ps.colorOf(p);
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    EXPECT_NEAR(ps.sizeOf(p), 1.5f, 1e-4f);
}

TEST_F(Effects, LocalParticlesFollowTheirObjectWorldOnesStayBehind) {
    ParticleSystem& local = addParticles();
    ParticleSystem& world = addParticles();
    world.simulationSpace = SimulationSpace::World;
    // Both emit at the origin and are moved afterwards, with no frame in between, so the stored
    // positions show the simulation space alone.
    for (ParticleSystem* ps : {&local, &world}) {
        ps->rateOverTime = 0;
        ps->startLifetime = 10;
        ps->emit(1);
        ps->gameObject().transform().setPosition({100, 0, 0});
    }
    EXPECT_EQ(local.particles()[0].position, Vec3(0)) << "local: stored relative to the object";
    EXPECT_EQ(world.particles()[0].position, Vec3(0)) << "world: where it was emitted";
    // Emitted after the move, a world particle starts at the object's new place.
    world.emit(1);
    EXPECT_NEAR(world.particles()[1].position.x, 100, 1e-4f);
}

TEST_F(Effects, StopFinishesOrClearsAndInactiveObjectsDoNotSimulate) {
    ParticleSystem& ps = addParticles();
    ps.rateOverTime = 100;
    // The test runs 15 frames, 0.3 s in total, so no particle dies of age and a changed count must
    // come from stop, play or the active flag.
    ps.startLifetime = 1;
    frame(5);
    int alive = ps.particleCount();
    ps.stop();
    frame(5);
    EXPECT_EQ(ps.particleCount(), alive) << "live particles finish after stop";
    // Emission is resumed first, so the unchanged count below is due to the inactive object and
    // not to the earlier stop.
    ps.play();
    ps.gameObject().setActive(false);
    frame(5);
    EXPECT_EQ(ps.particleCount(), alive) << "an inactive object's system is frozen";
    ps.stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Effects, StripPointsChainIntoSegmentsAndMinusOneStartsANewStrip) {
    GameObject& go = engine->scene().createObject("Skids");
    auto& strips = go.addComponent<StripRenderer>();
    strips.maxPoints = 6;
    int last = -1;
    // Each call returns the new point's index, which the next call passes as its predecessor.
    // Three points give two segments.
    for (int i = 0; i < 3; ++i) last = strips.addPoint({0, 0, float(i)}, {0, 1, 0}, 1, last);
    EXPECT_EQ(strips.segmentCount(), 2);
    // The point is 0.05 from the last one. Returning the old index lets a caller keep chaining as
    // if it had been added.
    EXPECT_EQ(strips.addPoint({0, 0, 2.05f}, {0, 1, 0}, 1, last), last) << "too close: skipped";
    int fresh = strips.addPoint({5, 0, 0}, {0, 1, 0}, 1, -1);
    EXPECT_EQ(strips.segmentCount(), 2) << "a strip start joins nothing";
    strips.addPoint({5, 0, 1}, {0, 1, 0}, 1, fresh);
    EXPECT_EQ(strips.segmentCount(), 3);
    // The strip is as wide as asked, across its direction, lifted off the ground.
    const auto& p = strips.pointList()[size_t(last)];
    EXPECT_NEAR(glm::distance(p.left, p.right), strips.width, 1e-5f);
    // The strip runs along z, so its left and right edges must share the same z.
    EXPECT_NEAR(p.left.z, p.right.z, 1e-5f);
    EXPECT_NEAR(p.position.y, strips.groundOffset, 1e-6f);
    // The ring reuses the oldest points: the first strip loses its start.
    for (int i = 0; i < 3; ++i) strips.addPoint({-5, 0, float(i)}, {0, 1, 0}, 1, -1);
    EXPECT_EQ(strips.segmentCount(), 1);
    strips.clear();
    EXPECT_EQ(strips.segmentCount(), 0);
}

TEST_F(Effects, TrailPointsExpireAfterTheirTime) {
    GameObject& go = engine->scene().createObject("Car");
    auto& trail = go.addComponent<TrailRenderer>();
    trail.time = 0.1f;
    // One new position per 0.02 s frame. A 0.1 s trail then holds about 5 points, and the checks
    // below allow one more or less.
    for (int i = 0; i < 10; ++i) {
        go.transform().setPosition({0, 0, float(i)});
        frame();
    }
    EXPECT_LE(trail.positionCount(), 6);
    EXPECT_GE(trail.positionCount(), 4);
    // Points are ordered oldest to newest, so the back is the latest position.
    EXPECT_EQ(trail.points().back().position, Vec3(0, 0, 9));
    trail.emitting = false;
    // 0.2 s without new points is twice the trail's time, so the rest expire.
    frame(10);
    EXPECT_EQ(trail.positionCount(), 0);
}

}  // namespace
}  // namespace sl::test
