// Cost of one physics step: a driving car among 300 static boxes and 20 trigger volumes,
// through the engine's physics layer (PhysicsWorld with components, wheel colliders and the
// vehicle controller) and through raw Bullet stepping the same bodies with a bare-bones
// ray-cast car. BM_PhysicsLayerOverhead prints the ratio of the two (goal: at most 1.15).
// Both sides use exact ray tests: the layer its own for primitives, the raw side Bullet's GJK
// ray cast (its default one is off by centimetres on large boxes).
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/WheelCollider.h"

namespace {

// At 0.02 s per step, 50 steps make one simulated second.
constexpr float kDt = 0.02f;
constexpr int kBoxes = 300;
constexpr int kTriggers = 20;
constexpr float kCarMass = 1200;
// Half extents: btBoxShape takes them as they are, while BoxCollider::setSize takes full sizes and
// so gets them doubled.
const sl::Vec3 kShellHalf{0.9f, 0.35f, 2.1f};
const sl::Vec3 kShellCenter{0, 0.75f, 0};
// The circle both cars drive (measured from the layer's car at 50 km/h and steering 0.35).
const sl::Vec3 kCircle{-2.5f, 0, -18.3f};
constexpr float kCircleRadius = 18.4f;
// With axles 2.7 m apart, 2.7 / 0.151 gives a turning radius of about 17.9 m, which keeps the raw
// car close to kCircleRadius. Changing the mounts or this value moves the raw car off the trigger
// volumes.
constexpr float kRawSteer = 0.151f;  // tan of the raw car's front wheel angle
// Order is front left, front right, rear left, rear right, with +z forward. The layer's slot table
// and the `i < 2` steering test in driveCar() both depend on it.
const sl::Vec3 kMounts[4] = {
    {-0.8f, 0.52f, 1.35f}, {0.8f, 0.52f, 1.35f}, {-0.8f, 0.52f, -1.35f}, {0.8f, 0.52f, -1.35f}};

// The same layout for both: boxes on a grid beside the circle the cars drive, trigger volumes
// on the circle itself.
sl::Vec3 boxPosition(int i) {
    // 20 columns by 15 rows, odd columns shifted 3 m in z. Box 21 has gx = 1 and gz = 1, so it
    // stands at x = -85, z = 40 + 8 + 3 = 51. The lowest z is 40 while the circle reaches only z =
    // 0.1, so the boxes load the scene without being in the cars' way.
    int gx = i % 20, gz = i / 20;
    return {-95.0f + gx * 10.0f, 1.0f, 40.0f + gz * 8.0f + (gx % 2) * 3.0f};
}
sl::Vec3 triggerPosition(int i) {
    // Neighbours are 18 degrees apart, a chord of about 5.76 m. The zones are 6 m wide, so
    // adjacent ones overlap and leave no gap along the circle.
    float a = 6.2831853f * float(i) / kTriggers;
    return {kCircle.x + kCircleRadius * std::sin(a), 1.0f, kCircle.z + kCircleRadius * std::cos(a)};
}

// Counts enter, stay and exit alike, so the sum measures callbacks delivered, not the number of
// distinct zones visited.
class TriggerCounter : public sl::Behaviour {
  public:
    void onTriggerEnter(sl::Collider&) override { ++events; }
    void onTriggerStay(sl::Collider&) override { ++events; }
    void onTriggerExit(sl::Collider&) override { ++events; }
    int events = 0;
};

// ---- Through the engine's layer ---------------------------------------------------------------

struct LayerScene {
    LayerScene() : engine(options()) {
        world = &engine.addSystem(std::make_unique<sl::PhysicsWorld>(engine));
        sl::Scene& scene = engine.scene();
        sl::GameObject& ground = scene.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<sl::BoxCollider>().setSize({400, 1, 400});
        for (int i = 0; i < kBoxes; ++i) {
            sl::Vec3 p = boxPosition(i);
            sl::GameObject& box = scene.createObject("Box");
            box.transform().setPosition(p);
            box.addComponent<sl::BoxCollider>().setSize({2, 2, 2});
        }
        for (int i = 0; i < kTriggers; ++i) {
            sl::GameObject& zone = scene.createObject("Zone");
            zone.transform().setPosition(triggerPosition(i));
            auto& c = zone.addComponent<sl::BoxCollider>();
            c.setSize({6, 2, 6});
            c.setTrigger(true);
            counters.push_back(&zone.addComponent<TriggerCounter>());
        }
        sl::GameObject& root = scene.createObject("Car");
        // Turns the car's forward axis from +z to +x. It starts at the origin, about 18.5 m from
        // the circle's centre and nearly tangent to the circle; the raw car gets the same turn in
        // radians.
        root.transform().setRotation(sl::angleAxis(90, {0, 1, 0}));
        auto& shell = root.addComponent<sl::BoxCollider>();
        shell.setSize(kShellHalf * 2.0f);
        shell.setCenter(kShellCenter);
        body = &root.addComponent<sl::RigidBody>();
        body->setMass(kCarMass);
        sl::GameObject& com = scene.createObject("CenterOfMass", &root.transform());
        // The same offset is written out again in RawScene's constructor and in driveCar(); all
        // three must agree for the two cars to be comparable.
        com.transform().setLocalPosition({0, 0.45f, 0.1f});
        car = &root.addComponent<sl::VehicleController>();
        sl::Ref<sl::WheelCollider>* slots[4] = {&car->frontLeft, &car->frontRight, &car->rearLeft,
                                                &car->rearRight};
        for (int i = 0; i < 4; ++i) {
            sl::GameObject& w = scene.createObject("Wheel", &root.transform());
            w.transform().setLocalPosition(kMounts[i]);
            *slots[i] = &w.addComponent<sl::WheelCollider>();
        }
        car->centerOfMass = &com.transform();
        car->maxSpeed = 50;
        car->throttle = 1;
        car->steering = 0.35f;
        // 100 steps are 2 s of driving. This has to come last, since step() needs the world and
        // the fully wired car.
        for (int i = 0; i < 100; ++i) step();  // up to speed before measuring
    }
    static sl::EngineOptions options() {
        sl::EngineOptions o;
        o.contentRoot = STUNTLINE_SOURCE_DIR "/content";
        o.headless = true;
        return o;
    }
    void step() { world->physicsStep(kDt); }

    // Owns the world system and the scene; the pointers below only refer into it and are valid as
    // long as it lives.
    sl::Engine engine;
    sl::PhysicsWorld* world;
    sl::RigidBody* body;
    sl::VehicleController* car;
    std::vector<TriggerCounter*> counters;
};

// ---- Raw Bullet ---------------------------------------------------------------------------

// Closest solid hit that is not the car itself.
struct NotMeRay : btCollisionWorld::ClosestRayResultCallback {
    NotMeRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self(self) {
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    // Replaces the base class's group and mask filter altogether. The wheel mounts lie inside the
    // car's own box (height 0.52 in a shell from 0.4 to 1.1), so the car must be excluded by
    // identity, and the trigger volumes on the circle must not count as ground.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    const btCollisionObject* self;
};

struct RawScene {
    // The world keeps pointers to the dispatcher, broadphase, solver and configuration, so those
    // members are declared, and therefore constructed, before it.
    RawScene() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // as the layer does: static boxes never move
        addStatic(btVector3(0, -0.5f, 0), btVector3(200, 0.5f, 200), false);
        for (int i = 0; i < kBoxes; ++i) {
            sl::Vec3 p = boxPosition(i);
            addStatic(btVector3(p.x, p.y, p.z), btVector3(1, 1, 1), false);
        }
        for (int i = 0; i < kTriggers; ++i) {
            sl::Vec3 p = triggerPosition(i);
            triggers.push_back(addStatic(btVector3(p.x, p.y, p.z), btVector3(3, 1, 3), true));
        }
        // The car: one box offset from a low centre of mass, as the layer builds it.
        btVector3 com(0, 0.45f, 0.1f);
        shell = std::make_unique<btBoxShape>(btVector3(kShellHalf.x, kShellHalf.y, kShellHalf.z));
        compound = std::make_unique<btCompoundShape>(false);
        // Bullet puts a body's origin at its centre of mass, so the box is shifted by the
        // difference: (0, 0.75, 0) - (0, 0.45, 0.1) = (0, 0.3, -0.1).
        compound->addChildShape(
            btTransform(btQuaternion::getIdentity(),
                        btVector3(kShellCenter.x, kShellCenter.y, kShellCenter.z) - com),
            shell.get());
        btVector3 inertia;
        shell->calculateLocalInertia(kCarMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kCarMass, nullptr, compound.get(), inertia);
        car = std::make_unique<btRigidBody>(info);
        btQuaternion turn(btVector3(0, 1, 0), 1.5707963f);
        // The origin passed here is the rotated centre of mass, (0.1, 0.45, 0), which leaves the
        // car's model root at the world origin as in LayerScene.
        car->setWorldTransform(btTransform(turn, btTransform(turn) * com));
        // applyImpulse() does not wake a sleeping body, so the car is kept from ever falling
        // asleep.
        car->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(car.get());
        for (int i = 0; i < 100; ++i) step();
    }
    // The world does not own its bodies, and the members declared after it are destroyed first.
    // Each body is therefore taken out here, or the world's destructor would walk over freed ones.
    ~RawScene() {
        world.removeRigidBody(car.get());
        for (auto& b : statics) world.removeRigidBody(b.get());
    }
    btRigidBody* addStatic(const btVector3& at, const btVector3& half, bool trigger) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
        statics.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = statics.back().get();
        // The transform must be set before addRigidBody(), which creates the broadphase entry from
        // it. With forced AABB updates off, a static body moved afterwards would keep its old
        // bounds.
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // The flag is or-ed in to keep the static flag that zero mass has already set. Contacts
        // are still generated for such a body, but the solver does not push against them.
        if (trigger)
            b->setCollisionFlags(b->getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addRigidBody(b);
        return b;
    }
    // A minimal ray-cast car: spring-damper, cancel sideways sliding, push forward below 50 km/h.
    void driveCar() {
        // The transform stays fixed during the loop because impulses change only velocities. Those
        // change at once, so each wheel already sees the effect of the wheels handled before it.
        const btTransform& t = car->getWorldTransform();
        btVector3 up = t.getBasis().getColumn(1), fwd = t.getBasis().getColumn(2);
        btVector3 right = t.getBasis().getColumn(0);
        btVector3 com(0, 0.45f, 0.1f);
        for (int i = 0; i < 4; ++i) {
            // kMounts is measured from the model root while the body's origin is the centre of
            // mass, hence the subtraction.
            btVector3 mount = t * (btVector3(kMounts[i].x, kMounts[i].y, kMounts[i].z) - com);
            btVector3 to = mount - up * 0.6f;
            NotMeRay ray(mount, to, car.get());
            world.rayTest(mount, to, ray);
            // A wheel off the ground gives no support, grip or drive.
            if (!ray.hasHit()) continue;
            // Offset from the centre of mass to the contact in world axes, the form both
            // getVelocityInLocalPoint() and applyImpulse() expect.
            btVector3 arm = ray.m_hitPointWorld - t.getOrigin();
            btVector3 v = car->getVelocityInLocalPoint(arm);
            // Metres of the 0.6 m ray left beyond the hit. At rest each wheel carries about 1200 *
            // 9.81 / 4 = 2943 N, which the 35000 N/m spring balances at roughly 0.084 m, a hit
            // fraction near 0.86.
            float compression = 0.6f * (1 - ray.m_closestHitFraction);
            // Upward motion lowers the force and downward motion raises it. The clamp at zero
            // keeps a fast rebound from pulling the car towards the ground.
            float spring = std::max(0.0f, 35000 * compression - 4500 * v.dot(up));
            btVector3 steerFwd = i < 2 ? (fwd + right * kRawSteer).normalized() : fwd;
            btVector3 side = up.cross(steerFwd).normalized();
            // Already an impulse: it stops the sideways speed for a quarter of the mass, so
            // sliding at 0.4 m/s gives 0.4 * 1200 * 0.25 = 120 N s against it. That is why it is
            // not multiplied by kDt below, unlike the spring force.
            float lateral = -v.dot(side) * kCarMass * 0.25f;
            // 1500 N for one step is 30 N s per wheel. Four wheels on the ground add 120 / 1200 =
            // 0.1 m/s per step until 50 km/h, about 13.9 m/s.
            float drive = car->getLinearVelocity().length() < 50 / 3.6f ? 1500 * kDt : 0;
            car->applyImpulse(up * spring * kDt + side * lateral + steerFwd * drive, arm);
        }
    }
    void step() {
        driveCar();
        // Zero substeps makes Bullet take exactly one step of kDt. With its default arguments it
        // would advance in fixed 1/60 s steps and interpolate the rest.
        world.stepSimulation(kDt, 0);
        // Trigger overlaps, as a game would read them.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A manifold can exist while only the bounding boxes overlap, so contact points are
            // required. Either body may be the trigger, hence the combined flags. A zone that
            // stays touched is counted again in every step.
            if (m->getNumContacts() > 0 &&
                ((m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) &
                 btCollisionObject::CF_NO_CONTACT_RESPONSE))
                ++overlaps;
        }
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<btRigidBody*> triggers;
    std::unique_ptr<btBoxShape> shell;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> car;
    long overlaps = 0;
};

void BM_PhysicsStepLayer(benchmark::State& state) {
    // Built before the loop, so scene setup and warm-up stay out of the measured time.
    LayerScene scene;
    for (auto _ : state) scene.step();
    // The total includes callbacks from the warm-up steps, so it is not exactly proportional to
    // the iteration count.
    int events = 0;
    for (auto* c : scene.counters) events += c->events;
    state.counters["triggerEvents"] = events;
}
BENCHMARK(BM_PhysicsStepLayer)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepRawBullet(benchmark::State& state) {
    RawScene scene;
    for (auto _ : state) scene.step();
    state.counters["overlaps"] = double(scene.overlaps);
}
BENCHMARK(BM_PhysicsStepRawBullet)->Unit(benchmark::kMicrosecond);

// Both side by side in one run, blocks interleaved so machine noise hits both alike.
void BM_PhysicsLayerOverhead(benchmark::State& state) {
    LayerScene layer;
    RawScene raw;
    using Clock = std::chrono::steady_clock;
    // Timed by hand because the benchmark's own time covers both halves of an iteration, 50 layer
    // steps plus 50 raw ones. Only the counters below tell them apart.
    double layerTime = 0, rawTime = 0;
    for (auto _ : state) {
        auto a = Clock::now();
        for (int i = 0; i < 50; ++i) layer.step();
        auto b = Clock::now();
        for (int i = 0; i < 50; ++i) raw.step();
        auto c = Clock::now();
        layerTime += std::chrono::duration<double>(b - a).count();
        rawTime += std::chrono::duration<double>(c - b).count();
    }
    // Each side ran 50 steps per iteration: 0.3 s over 100 iterations is 5000 steps, or 60 us per
    // step.
    double steps = double(state.iterations()) * 50;
    state.counters["layer_us"] = layerTime / steps * 1e6;
    state.counters["raw_us"] = rawTime / steps * 1e6;
    state.counters["ratio"] = rawTime > 0 ? layerTime / rawTime : 0;
}
BENCHMARK(BM_PhysicsLayerOverhead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A box of `half` around `c` as triangles with a uv per corner (a car's paint shell is two).
void addBox(sl::MeshShape& m, const sl::Vec3& c, const sl::Vec3& half) {
    for (int axis = 0; axis < 3; ++axis)
        for (float sgn : {-1.0f, 1.0f}) {
            // The other two axes in cyclic order span the face: for axis 1 they are 2 and 0.
            int a = (axis + 1) % 3, b = (axis + 2) % 3;
            // Indices are offset by the vertices already present, so several boxes can be appended
            // to one mesh. Every face gets its own four vertices, which lets the uv run from 0 to
            // 1 on each.
            uint32_t base = uint32_t(m.positions.size());
            for (auto [sa, sb] : {std::pair{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}}) {
                sl::Vec3 p = c;
                p[axis] += sgn * half[axis];
                p[a] += sa * half[a];
                p[b] += sb * half[b];
                m.positions.push_back(p);
                m.uvs.push_back({0.5f + 0.5f * sa, 0.5f + 0.5f * sb});
            }
            // Splits the ring of corners 0-1-2-3 into two triangles along the diagonal 0-2.
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
        }
}

// One paint touch: a ray from the camera onto a parked car's query-only paint surface (a moving
// body's mesh, tested triangle by triangle), among eleven such cars and the 300 boxes.
void BM_PaintSurfaceRay(benchmark::State& state) {
    sl::EngineOptions o;
    o.headless = true;
    sl::Engine engine(o);
    auto& world = engine.addSystem(std::make_unique<sl::PhysicsWorld>(engine));
    // One mesh shared by all eleven paint colliders: a lower body up to y = 0.9 and a cabin from
    // there to y = 1.5.
    auto shell = std::make_shared<sl::MeshShape>();
    addBox(*shell, {0, 0.6f, 0}, {0.9f, 0.3f, 2.1f});
    addBox(*shell, {0, 1.2f, -0.4f}, {0.8f, 0.3f, 0.9f});
    for (int i = 0; i < 11; ++i) {
        sl::GameObject& car = engine.scene().createObject("Car");
        car.transform().setPosition({float(i) * 9.5f, 0, 0});
        car.addComponent<sl::BoxCollider>().setSize({1.8f, 0.6f, 4.2f});
        car.addComponent<sl::RigidBody>().setMass(kCarMass);
        sl::GameObject& paint = engine.scene().createObject("PaintSurface", &car.transform());
        // Matches the 1u << 10 mask of the ray below, which selects the paint surfaces.
        paint.setLayer(10);
        auto& mesh = paint.addComponent<sl::MeshCollider>();
        mesh.setQueryOnly(true);
        mesh.setMesh(shell);
    }
    for (int i = 0; i < kBoxes; ++i) {
        sl::GameObject& box = engine.scene().createObject("Box");
        box.transform().setPosition({float(i % 20) * 6 - 30, 0.5f, float(i / 20) * 6 + 20});
        box.addComponent<sl::BoxCollider>().setSize(sl::Vec3(1));
    }
    // No physics step runs in this benchmark, so the placements are handed over here before the
    // first ray. It also means the cars stay parked where they were put.
    world.syncTransforms();
    int hits = 0, n = 0;
    for (auto _ : state) {
        // Sweeps x from -0.8 to 0.775 in 64 steps around x = 19, where car 2 stands (2 * 9.5). The
        // ray falls 5 m for every 6 m forward and meets the cabin's front face, z = 0.5, at a
        // height of about 1.42.
        float x = float(n++ % 64) / 64.0f * 1.6f - 0.8f;
        sl::RaycastHit hit;
        hits += world.raycast({x + 19, 6, 6}, glm::normalize(sl::Vec3(0, -5, -6)), 200, 1u << 10,
                              sl::QueryTriggers::Ignore, hit);
        benchmark::DoNotOptimize(hit.textureCoord);
    }
    // n is the number of rays cast; the lower bound of 1 avoids dividing by zero.
    state.counters["hit_share"] = double(hits) / double(std::max(n, 1));
}
BENCHMARK(BM_PaintSurfaceRay)->Unit(benchmark::kMicrosecond);

}  // namespace
