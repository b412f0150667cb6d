// The small camera behaviours: the effect riding ahead of the car, the fixed culling
// distances, the menu camera's endless tour and the helicopter rotors.
#include "tests/game/GameTest.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "game/camera/CameraCulling.h"
#include "game/camera/FollowPlayer.h"
#include "game/camera/MoveCameraMenu.h"
#include "game/camera/RotateHeliMenu.h"
#include "game/vehicle/CarPhysics.h"

namespace {

// Checks four small behaviours by their position, angle or settings after a known time. A test
// builds the objects, attaches the component, fills any public fields and only then runs frames,
// so the settings are in place at the first frame. The fixture only launches the engine and
// silences the log; the tour test adds the tween system it depends on.
struct MenuAndEffectCamerasTest : GameTest {
    MenuAndEffectCamerasTest() {
        launch();
        sl::Log::setQuiet(true);
    }
    ~MenuAndEffectCamerasTest() override { sl::Log::setQuiet(false); }

    sl::Camera& mainCamera() {
        sl::GameObject& go = scene().createObject("Main Camera");
        go.setTag("MainCamera");
        return go.addComponent<sl::Camera>();
    }
};

TEST_F(MenuAndEffectCamerasTest, FollowPlayerRidesOneMetreAheadAndEmitsWhileEnabled) {
    sl::GameObject& car = scene().createObject("Player");
    car.addComponent<CarPhysics>();
    car.transform().setPosition({3, 1, -4});
    car.transform().setEulerAngles({0, 90, 0});

    sl::GameObject& wind = scene().createObject("Wind");
    auto& particles = wind.addComponent<sl::ParticleSystem>();
    // Switched off first, so the check after adding FollowPlayer shows that the component turned
    // emission on, before any frame has run.
    particles.setEmissionEnabled(false);
    auto& follow = wind.addComponent<FollowPlayer>();
    EXPECT_TRUE(particles.emissionEnabled);

    frame();
    // Heading 90 points the car along +X, so one metre ahead of x = 3 is x = 4.
    EXPECT_NEAR(glm::length(wind.transform().position() - sl::Vec3(4, 1, -4)), 0, 1e-5f);

    follow.setEnabled(false);
    EXPECT_FALSE(particles.emissionEnabled);
    follow.setEnabled(true);
    EXPECT_TRUE(particles.emissionEnabled);

    scene().destroyImmediate(car);
    frame();  // no car: it stays where it was
    EXPECT_NEAR(glm::length(wind.transform().position() - sl::Vec3(4, 1, -4)), 0, 1e-5f);
}

TEST_F(MenuAndEffectCamerasTest, CameraCullingShortensTheSceneryLayers) {
    sl::Camera& camera = mainCamera();
    camera.layerCullDistances[3] = 50;  // an earlier setting is replaced
    scene().createObject("Culling").addComponent<CameraCulling>();
    frame();
    for (int layer = 0; layer < sl::Camera::kLayers; ++layer) {
        // Layer 3 is expected back at 0 from 50, so the whole table is rewritten and not just
        // layers 13 to 15.
        const float expected = layer == 13 ? 100 : layer == 14 ? 200 : layer == 15 ? 400 : 0;
        EXPECT_EQ(camera.layerCullDistances[size_t(layer)], expected) << "layer " << layer;
    }
}

TEST_F(MenuAndEffectCamerasTest, MenuCameraToursItsPointsEndlessly) {
    engine->addSystem(std::make_unique<sl::TweenSystem>(*engine));
    const sl::Vec3 points[] = {{10, 0, 0}, {10, 0, 10}, {0, 5, 10}};
    std::vector<sl::Ref<sl::Transform>> refs;
    for (const sl::Vec3& p : points) {
        sl::GameObject& go = scene().createObject("Point");
        go.transform().setPosition(p);
        refs.emplace_back(&go.transform());
    }
    // The list is now point 0, null, point 1, point 2, with moves due at 0, 1, 2 and 3 s; the null
    // slot passes with no move.
    refs.insert(refs.begin() + 1, nullptr);  // a missing point is skipped
    sl::GameObject& cam = scene().createObject("MenuCamera");
    auto& tour = cam.addComponent<MoveCameraMenu>();
    tour.CameraPoint = refs;
    tour.TimeMove = 0.5f;
    tour.TimeDelay = 1;

    // Moves of 0.5 s starting every second; the missing point keeps its slot in the timing.
    auto at = [&](const sl::Vec3& p) { return glm::length(cam.transform().position() - p) < 1e-3f; };
    run(1.0);
    EXPECT_TRUE(at(points[0]));
    run(1.9);
    EXPECT_TRUE(at(points[1])) << "the point after the missing one, 2 s after the first";
    run(0.3);
    EXPECT_FALSE(at(points[1]) || at(points[2])) << "on the way to the last point";
    // The last move ends at 3.5 s and the tour restarts there, so the first point is reached at
    // 4.0 s and still held at 4.2 s.
    run(1.0);
    EXPECT_TRUE(at(points[0])) << "the tour starts again once the last point is reached";
    // Second round: the move to the point after the gap starts at 5.5 s and ends at 6.0 s; the
    // check falls at 6.2 s.
    run(2.0);
    EXPECT_TRUE(at(points[1])) << "and keeps its timing";
}

TEST_F(MenuAndEffectCamerasTest, RotorsTurnAtTheirSpeedsAndWrap) {
    sl::GameObject& heli = scene().createObject("Heli");
    sl::GameObject& main = scene().createObject("Main", &heli.transform());
    sl::GameObject& tail = scene().createObject("Tail", &heli.transform());
    main.transform().setLocalEulerAngles({10, 30, 0});
    tail.transform().setLocalEulerAngles({0, 90, 0});
    auto& rotors = heli.addComponent<RotateHeliMenu>();
    rotors.transform1 = &main.transform();
    rotors.transform2 = &tail.transform();
    rotors.CoefPale2 = 0.5f;

    run(1.0);
    EXPECT_NEAR(rotors.angle1(), 30 + 200, 0.05f) << "from the main rotor's own heading";
    run(1.0);
    // 30 + 400 = 430 degrees, less one full turn, leaves 70.
    EXPECT_NEAR(rotors.angle1(), 30 + 400 - 360, 0.1f) << "wrapped once past 360";
    // CoefPale2 scales the tail's 300 degrees per second to 150. The count starts from 0, not from
    // the tail's heading of 90, and reaches 300.
    EXPECT_NEAR(rotors.angle2(), 2 * 300 * 0.5f, 0.1f);

    const sl::Vec3 m = main.transform().localEulerAngles();
    EXPECT_NEAR(m.x, 10, 1e-3f);
    EXPECT_NEAR(m.y, rotors.angle1(), 1e-2f);
    const sl::Vec3 t = tail.transform().localEulerAngles();
    EXPECT_NEAR(t.y, 90, 1e-3f);
    EXPECT_NEAR(t.z, 360 - rotors.angle2(), 1e-2f) << "the tail turns the other way about its z";
}

}  // namespace
