// The vehicle controller on flat ground, ramps and walls: the contract the game's car relies on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/engine/vehicle/TestCar.h"

namespace sl {
namespace {

using test::makeCar;
using test::PhysicsScene;
using test::TestCar;

// Drives the test car through a physics scene and checks what comes out: speed, path, wheel
// contact, skid strips and engine state. Each run builds its own scene, lays the ground, places a
// car with makeCar, sets the controller's input fields and then steps the scene. Inputs keep their
// values until a test changes them, so throttle left on by accelerateTo goes on driving the car.
// Durations are written as step counts, which are right only while a physics step lasts 1/50 s.
constexpr int kPerSecond = 50;

TEST(VehicleController, SpeedNeverExceedsTheCapInAnyStep) {
    PhysicsScene s;
    s.ground();
    TestCar c = makeCar(s, {0, 0.05f, 0});
    c.car->maxSpeed = 100;
    c.car->boost = 2.5f;
    c.car->throttle = 1;
    float top = 0;
    for (int i = 0; i < 15 * kPerSecond; ++i) {
        s.step();
        // Checked after each step, because an overshoot lasting a single step would be hidden by a
        // look at the final speed. The margin is 0.1 %, so 100.1 km/h is the most allowed.
        ASSERT_LE(c.kmh(), 100 * 1.001f) << "step " << i;
        top = std::max(top, c.kmh());
    }
    EXPECT_GT(top, 99.9f);  // it does drive at the cap
    // The cap in force can be lowered at run time; the car is held to the new one.
    c.car->maxSpeed = 60;
    // One step has to be enough: the car goes from about 100 to 60 km/h at once instead of braking
    // down to the new cap.
    s.step();
    EXPECT_NEAR(c.kmh(), 60, 0.06f);
}

TEST(VehicleController, BoostMultipliesDriveOnlyFromHalfThrottle) {
    // Each call uses a fresh scene, so two runs differ only in throttle and boost. The car settles
    // for a second first, the flame state is read one step after the inputs change, and the speed
    // four seconds later.
    auto speedAfter = [](float throttle, float boost, bool* flames) {
        PhysicsScene s;
        s.ground();
        TestCar c = makeCar(s, {0, 0.05f, 0});
        s.step(kPerSecond);
        c.car->throttle = throttle;
        c.car->boost = boost;
        s.step();
        *flames = c.car->isExhaustFlameOn();
        s.step(4 * kPerSecond);
        return c.kmh();
    };
    bool flames[4];
    float full = speedAfter(1.0f, 1.0f, &flames[0]);
    float fullBoost = speedAfter(1.0f, 2.5f, &flames[1]);
    float part = speedAfter(0.4f, 1.0f, &flames[2]);
    float partBoost = speedAfter(0.4f, 2.5f, &flames[3]);
    EXPECT_GT(fullBoost, full * 1.05f);
    // Exact equality works because equal inputs give equal results bit for bit. At throttle 0.4
    // the boost of 2.5 must not enter the sum at all.
    EXPECT_EQ(partBoost, part);  // not a bit of difference below half throttle
    // Without this, two cars that never moved would also count as equal.
    EXPECT_GT(part, 20.0f);
    EXPECT_EQ(std::vector<bool>(flames, flames + 4),
              (std::vector<bool>{false, true, false, false}));
}

TEST(VehicleController, HandbrakeStopsTheCarInItsLane) {
    PhysicsScene s;
    s.ground();
    TestCar c = makeCar(s, {0, 0.05f, 0});
    c.accelerateTo(s, 60);
    // accelerateTo gives up quietly after 20 s, so the starting speed has to be confirmed before
    // braking is measured.
    ASSERT_GE(c.kmh(), 60);
    Vec3 heading = c.root->transform().forward();
    c.car->throttle = 0;
    c.car->handbrake = 1;
    int steps = 0;
    while (c.kmh() > 0.5f && steps < 6 * kPerSecond) {
        s.step();
        ++steps;
    }
    EXPECT_LT(steps, 6 * kPerSecond) << "still at " << c.kmh() << " km/h";
    // A further second with the handbrake held shows that the car stays at rest and does not creep
    // off again.
    s.step(kPerSecond);
    EXPECT_LT(c.kmh(), 0.5f);
    EXPECT_LT(angleBetween(heading, c.root->transform().forward()), 15.0f);
}

// Least-squares circle through points in the XZ plane: centre and radius.
void fitCircle(const std::vector<Vec3>& points, glm::dvec2& centre, double& radius) {
    // Solve x^2 + z^2 + D x + E z + F = 0 for D, E, F.
    glm::dmat3 a(0.0);
    glm::dvec3 b(0.0);
    // Each point adds one equation, with the row (x, z, 1) and the right-hand side -(x^2 + z^2).
    // Summing the outer products and the scaled rows gives the 3x3 normal equations. The points
    // must not all lie on one line, or the matrix has no inverse.
    for (const Vec3& p : points) {
        glm::dvec3 row(p.x, p.z, 1.0);
        double rhs = -(double(p.x) * p.x + double(p.z) * p.z);
        a += glm::outerProduct(row, row);
        b += row * rhs;
    }
    glm::dvec3 def = glm::inverse(a) * b;
    // Completing the square gives the centre (-D/2, -E/2) and the squared radius |centre|^2 - F.
    // For D = -6, E = 0, F = 5 the centre is (3, 0) and the radius is sqrt(9 - 5) = 2.
    centre = glm::dvec2(-def.x / 2, -def.y / 2);
    radius = std::sqrt(glm::dot(centre, centre) - def.z);
}

TEST(VehicleController, FullSteeringAtThirtyKmhDrivesAStableCircle) {
    PhysicsScene s;
    s.ground();
    TestCar c = makeCar(s, {0, 0.05f, 0});
    // The cap doubles as a cruise control: throttle stays at 1 after accelerateTo, and the cap
    // holds the car near 30 km/h through the turn.
    c.car->maxSpeed = 30;
    c.accelerateTo(s, 30);
    c.car->steering = 1;
    s.step(6 * kPerSecond);  // settle into the turn
    std::vector<Vec3> lap;
    float turned = 0;
    Vec3 lastForward = c.root->transform().forward();
    float slowestYaw = 1e9f, fastestYaw = 0;
    while (turned < 6.2832f && lap.size() < 20u * kPerSecond) {
        s.step();
        lap.push_back(c.position());
        Vec3 f = c.root->transform().forward();
        // For unit vectors the y of the cross product is the sine of the signed yaw in this step.
        // The clamp keeps rounding from pushing it past 1, where asin gives NaN. At 30 km/h on a 6
        // m radius a step turns about 8.33 / 6 * 0.02 = 0.028 rad.
        float yaw = std::asin(std::clamp(glm::cross(lastForward, f).y, -1.0f, 1.0f));
        turned += yaw;  // positive: turning right
        slowestYaw = std::min(slowestYaw, yaw);
        fastestYaw = std::max(fastestYaw, yaw);
        lastForward = f;
        EXPECT_GT(c.root->transform().up().y, 0.95f);
        EXPECT_NEAR(c.kmh(), 30, 1.5f);
    }
    ASSERT_GE(turned, 6.2832f) << "no full turn to the right in 20 s";
    glm::dvec2 centre;
    double radius;
    fitCircle(lap, centre, radius);
    double worst = 0;
    for (const Vec3& p : lap)
        worst = std::max(worst, std::abs(glm::length(glm::dvec2(p.x, p.z) - centre) - radius));
    EXPECT_GT(radius, 3.0);
    EXPECT_LT(radius, 12.0);
    EXPECT_LT(worst / radius, 0.05) << "radius " << radius << " off by up to " << worst;
    EXPECT_LT((fastestYaw - slowestYaw) / fastestYaw, 0.05f);  // a steady yaw rate
}

TEST(VehicleController, JumpLeavesTheGroundAndLandsOnAllFourWithoutSkidBridges) {
    PhysicsScene s;
    s.ground();
    // A 20 degree ramp rising along +Z from the ground at z = 20 to 4.1 m at z = 31.
    GameObject& ramp = s.box("Ramp", {0, 1.582f, 25.81f}, {8, 1, 12});
    // The box centre is chosen for this tilt: the top face lies 0.5 * cos 20 = 0.47 m above 1.582,
    // and its lower end drops 6 * sin 20 = 2.05 m, which brings it level with the ground. Changing
    // the angle or size means working out the centre again.
    ramp.transform().setRotation(angleAxis(-20, {1, 0, 0}));
    TestCar c = makeCar(s, {0, 0.05f, -30});
    s.step(30);
    c.car->maxSpeed = 80;
    c.car->throttle = 1;
    c.body->setVelocity({0, 0, 80 / 3.6f});
    int airborne = 0;
    bool landed = false;
    for (int i = 0; i < 8 * kPerSecond; ++i) {
        s.step();
        for (WheelCollider* w : c.car->wheels()) {
            if (!w->isGrounded()) {
                // A lifted wheel must give up its strip, otherwise the first mark after landing
                // would be joined to the last one before take-off.
                EXPECT_EQ(w->skidMarkIndex, -1) << "step " << i;
            }
        }
        if (c.noneGrounded()) ++airborne;
        // Contact counts as a landing only after some step with all wheels off the ground, so the
        // run-up does not set the flag.
        if (airborne > 0 && c.allGrounded()) landed = true;
    }
    EXPECT_GT(airborne, kPerSecond);  // over a second in the air
    EXPECT_TRUE(landed);
    EXPECT_TRUE(c.allGrounded());
    EXPECT_GT(c.position().z, 70);
    EXPECT_GT(c.root->transform().up().y, 0.99f);
    EXPECT_NEAR(c.kmh(), 80, 1);
}

TEST(VehicleController, DoesNotPassThroughAThinWallAt250Kmh) {
    PhysicsScene s;
    s.ground();
    s.box("Wall", {0, 2, 30}, {20, 4, 0.2f});
    TestCar c = makeCar(s, {0, 0.05f, 0});
    s.step(30);
    // makeCar sets a cap of 180, which would pull the car down from 250 km/h before it met the
    // wall.
    c.car->maxSpeed = 300;
    c.car->topSpeed = 300;
    c.car->throttle = 1;
    // 250 km/h is 69.4 m/s, or about 1.39 m in a step, roughly seven times the wall's thickness.
    // Checking overlap only at the end of each step could miss the wall, which is why makeCar asks
    // for continuous collision detection.
    c.body->setVelocity({0, 0, 250 / 3.6f});
    for (int i = 0; i < 2 * kPerSecond; ++i) {
        s.step();
        // The nose (2.1 m ahead of the origin) never gets beyond the wall's front face.
        ASSERT_LT(c.position().z + 2.1f, 29.9f + 0.05f) << "step " << i;
    }
    EXPECT_LT(c.kmh(), 30);
}

TEST(VehicleController, ParkedCarSettlesWithoutJitter) {
    PhysicsScene s;
    s.ground();
    TestCar c = makeCar(s, {0, 0.1f, 0});
    s.step(kPerSecond);
    EXPECT_TRUE(c.allGrounded());
    Vec3 settled = c.position();
    float worst = 0;
    for (int i = 0; i < 8 * kPerSecond; ++i) {
        s.step();
        // Keeping the largest distance from the settled spot catches both shaking and slow creep;
        // comparing only the end position could miss a wobble.
        worst = std::max(worst, glm::length(c.position() - settled));
    }
    EXPECT_LT(worst, 0.005f);
    EXPECT_LT(c.kmh(), 0.01f);
    for (WheelCollider* w : c.car->wheels()) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_GT(w->compression(), 0.1f);
        EXPECT_LT(w->compression(), 0.9f);
        EXPECT_EQ(w->skidMarkIndex, -1);
    }
}

TEST(VehicleController, PullingBackBrakesFirstThenReversesUpToItsLimit) {
    PhysicsScene s;
    s.ground();
    TestCar c = makeCar(s, {0, 0.05f, 0});
    c.accelerateTo(s, 40);
    // What the game sends for "back": throttle -1 and brake 1 together.
    c.car->throttle = -1;
    // Both inputs stay the same for all 12 s, so the change from braking to reversing has to come
    // from the controller.
    c.car->brake = 1;
    float slowest = 1e9f, fastestBack = 0;
    bool reversed = false;
    for (int i = 0; i < 12 * kPerSecond; ++i) {
        s.step();
        float f = c.car->forwardSpeed();
        slowest = std::min(slowest, f);
        if (f < -1) {
            reversed = true;
            // The gear is checked only below -1 m/s, clear of the moment around standstill when
            // the car changes direction.
            EXPECT_EQ(c.car->gear(), -1);
        }
        fastestBack = std::max(fastestBack, -f * 3.6f);
    }
    EXPECT_TRUE(reversed);
    EXPECT_GT(fastestBack, 35);
    EXPECT_LT(fastestBack, c.car->reverseMaxSpeed + 1);
}

TEST(VehicleController, KilledEngineDoesNotDriveAndRevsSetThePitch) {
    PhysicsScene s;
    s.ground();
    TestCar c = makeCar(s, {0, 0.05f, 0});
    s.step(kPerSecond);
    c.car->killEngine();
    c.car->throttle = 1;
    s.step(2 * kPerSecond);
    EXPECT_FALSE(c.car->isEngineRunning());
    EXPECT_LT(c.kmh(), 0.5f);
    EXPECT_EQ(c.car->engineRpm(), 0);
    EXPECT_NEAR(c.car->enginePitch(), c.car->minPitch, 1e-6f);
    c.car->startEngine();
    // Throttle is still 1 from before, so restarting the engine is all it takes to drive off.
    s.step(2 * kPerSecond);
    EXPECT_GT(c.kmh(), 20);
    EXPECT_GT(c.car->engineRpm(), c.car->idleRpm);
    EXPECT_GT(c.car->enginePitch(), c.car->minPitch);
    EXPECT_LE(c.car->enginePitch(), c.car->maxPitch);
}

TEST(VehicleController, SlidingWheelsDrawStripsAndMinusOneStartsANewStrip) {
    PhysicsScene s;
    s.ground();
    TestCar c = makeCar(s, {0, 0.05f, 0});
    c.accelerateTo(s, 70);
    c.car->throttle = 0;
    c.car->handbrake = 1;
    c.car->steering = 1;
    WheelCollider* rear = c.car->rearLeft.get();
    int first = -1;
    for (int i = 0; i < kPerSecond && first < 0; ++i) {
        s.step();
        first = rear->skidMarkIndex;
    }
    ASSERT_GE(first, 0) << "the rear wheel never slid";
    // The pointer is read again after five more steps, so this relies on the strip staying in the
    // store meanwhile.
    const SkidStrip* strip = c.car->skidMarks().strip(first);
    ASSERT_NE(strip, nullptr);
    s.step(5);
    // While the slide lasts the wheel keeps its index, and new points go to the same strip.
    ASSERT_EQ(rear->skidMarkIndex, first);
    EXPECT_GT(strip->points.size(), 1u);
    for (const SkidPoint& p : strip->points) {
        EXPECT_NEAR(p.normal.y, 1, 1e-3f);
        EXPECT_NEAR(p.position.y, 0.02f, 0.01f);
        EXPECT_GT(p.intensity, 0);
        EXPECT_LE(p.intensity, 1);
    }
    rear->skidMarkIndex = -1;  // as the game does in the air
    // The wheel is still sliding, so one step must open another strip instead of picking up the
    // old one.
    s.step();
    ASSERT_GE(rear->skidMarkIndex, 0);
    EXPECT_NE(rear->skidMarkIndex, first);
}

uint64_t driveScript() {
    PhysicsScene s;
    s.ground();
    TestCar c = makeCar(s, {0, 0.05f, 0});
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        // Hashing the raw bits makes a difference in the last binary digit count, which a
        // comparison with a tolerance would let through.
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (int i = 0; i < 12 * kPerSecond; ++i) {
        float t = float(i) / kPerSecond;
        // The script mixes forward drive, reverse, steering, handbrake and boost so that many
        // paths affect the final state. The bounds are strict: the handbrake is on for steps 201
        // to 224, as step 200 is exactly t = 4.
        c.car->throttle = t < 6 ? 1.0f : -1.0f;
        c.car->steering = std::sin(t * 1.3f);
        c.car->handbrake = (t > 4 && t < 4.5f) ? 1.0f : 0.0f;
        c.car->boost = t > 2 && t < 3 ? 2.5f : 1.0f;
        s.step();
    }
    Vec3 p = c.position(), v = c.body->velocity(), w = c.body->angularVelocity();
    for (int k = 0; k < 3; ++k) mix(p[k]), mix(v[k]), mix(w[k]);
    for (WheelCollider* wheel : c.car->wheels()) mix(wheel->rpm()), mix(wheel->compression());
    return h;
}

TEST(VehicleController, SameInputsGiveTheSameStateBitForBit) {
    uint64_t first = driveScript();
    // The second run shares the process with the first, so state leaking from one scene into the
    // next would show up here too.
    EXPECT_EQ(first, driveScript());
}

TEST(VehicleController, ReplacesWheelModelsWithAWheelSetFromTheResources) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("sl_wheelsets_" + std::to_string(::getpid()));
    fs::create_directories(root / "resources" / "tire");
    for (int n : {2, 3}) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the loader reads it.
        std::ofstream(root / "resources" / "tire" / ("Tire" + std::to_string(n) + ".json"))
            << "{\"name\": \"Tire" << n << "\", \"transform\": {\"scale\": [1, 1, 1]}}";
    }
    {
        // The inner block ends the scene's life before its content folder is deleted.
        PhysicsScene s;
        s.engine.resources().setContentRoot(root.string());
        s.ground();
        TestCar c = makeCar(s, {0, 0.05f, 0});
        c.car->replaceWheels(2);
        c.car->replaceWheels(3);
        s.step();  // the replaced models go at the end of the frame
        EXPECT_EQ(c.car->wheelSet(), 3);
        for (WheelCollider* w : c.car->wheels()) {
            Transform* model = w->model.get();
            ASSERT_NE(model, nullptr);
            ASSERT_EQ(model->childCount(), 1);
            Transform& tyre = model->child(0);
            EXPECT_EQ(tyre.gameObject().name(), "Tire3");
            bool right = w == c.car->frontRight.get() || w == c.car->rearRight.get();
            // Right-hand tyres are the same model mirrored by a scale of -1 on x.
            EXPECT_EQ(tyre.localScale().x, right ? -1.0f : 1.0f);
            // The model follows the wheel: centred below the mount by the free travel.
            EXPECT_LT(glm::length(model->position() - w->wheelCenter()), 1e-4f);
        }
        c.car->replaceWheels(9);  // clamped to set 5, which does not exist: wheels kept
        s.step();
        EXPECT_EQ(c.car->wheelSet(), 3);
        EXPECT_EQ(c.car->frontLeft->model->child(0).gameObject().name(), "Tire3");
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace sl
