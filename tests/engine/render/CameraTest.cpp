// Camera maths without GL (the null backend): screen rays and world-to-screen are inverse,
// viewports and orthographic projection included; the main camera lookup.
#include "tests/engine/render/RenderTestSupport.h"
#include "engine/render/RenderTexture.h"

namespace sl::test {
namespace {

class CameraMath : public RenderFixture {};

TEST_F(CameraMath, ScreenRayAndWorldToScreenAreInverse) {
    struct Case {
        const char* name;
        bool ortho;
        // x, y, width and height as fractions of the screen, so {0.5, 0, 0.5, 1} is the right
        // half.
        Vec4 rect;
    };
    const Case cases[] = {
        {"perspective, full screen", false, {0, 0, 1, 1}},
        {"perspective, right half", false, {0.5f, 0, 0.5f, 1}},
        {"orthographic, lower left quarter", true, {0, 0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start(RenderBackend::Null, 800, 480));
        // An off-centre position with three different angles, so that a swapped axis or wrong sign
        // cannot cancel out.
        Camera& cam = addCamera({3, 4, -10}, {15, -20, 5}, 55);
        cam.orthographic = c.ortho;
        cam.orthographicSize = 6;
        cam.rect = c.rect;
        Rect pr = cam.pixelRect();
        // Fractions within the viewport: its centre and two points near opposite corners. Adding
        // pr.x and pr.y turns them into screen pixels, so a viewport offset ignored by the camera
        // shows up.
        for (Vec2 f : {Vec2(0.5f, 0.5f), Vec2(0.02f, 0.97f), Vec2(0.9f, 0.1f)}) {
            Vec2 pixel(pr.x + f.x * pr.width, pr.y + f.y * pr.height);
            Ray ray = cam.screenPointToRay(pixel);
            // The closest-point formula below relies on a unit direction.
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            for (float d : {1.0f, 25.0f, 300.0f}) {
                Vec3 s = cam.worldToScreenPoint(ray.getPoint(d));
                EXPECT_NEAR(s.x, pixel.x, 0.5f);
                EXPECT_NEAR(s.y, pixel.y, 0.5f);
                EXPECT_GT(s.z, 0) << "points along the ray are in front";
                Vec3 back = cam.screenToWorldPoint(s);
                // The tolerance grows with distance because float error does: 0.001 at 1 unit, 0.3
                // at 300.
                EXPECT_LT(glm::distance(back, ray.getPoint(d)), 1e-3f * std::max(1.0f, d));
            }
        }
        // And world → screen → ray passes through the world point.
        Vec3 world(5, 1, 20);
        Vec3 s = cam.worldToScreenPoint(world);
        Ray r = cam.screenPointToRay(Vec2(s));
        // Projects the offset from the ray's origin onto its direction, giving the point of the
        // ray's line nearest to the world point. The gap between the two is the error.
        Vec3 closest = r.origin + r.direction * glm::dot(world - r.origin, r.direction);
        EXPECT_LT(glm::distance(closest, world), 0.02f);
        // Drops this pass's engine before the next one starts its own; cam must not be used after
        // this.
        engine.reset();
    }
}

TEST_F(CameraMath, LeftHandedAxesMapToTheScreen) {
    ASSERT_TRUE(start(RenderBackend::Null, 800, 480));
    Camera& cam = addCamera({0, 0, 0}, {0, 0, 0});
    // An unrotated camera at the origin looks along +Z, so this point lands in the middle of 800 x
    // 480, at (400, 240), with its depth of 10 as z.
    Vec3 centre = cam.worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 400, 1e-3f);
    EXPECT_NEAR(centre.y, 240, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_GT(cam.worldToScreenPoint({1, 0, 10}).x, 400) << "+X is to the right";
    EXPECT_GT(cam.worldToScreenPoint({0, 1, 10}).y, 240) << "+Y is up (origin bottom-left)";
    EXPECT_LT(cam.worldToScreenPoint({0, 0, -10}).z, 0) << "behind the camera";
    // A render-texture target sizes the viewport, not the screen.
    cam.targetTexture = std::make_shared<RenderTexture>(64, 32);
    EXPECT_EQ(cam.pixelRect(), (Rect{0, 0, 64, 32}));
    // Half of the target's 64 pixels; the 800-pixel screen no longer matters.
    EXPECT_NEAR(cam.worldToScreenPoint({0, 0, 10}).x, 32, 1e-3f);
}

TEST_F(CameraMath, CullDistanceFallsBackToTheFarPlane) {
    ASSERT_TRUE(start(RenderBackend::Null));
    Camera& cam = addCamera({0, 0, 0}, {0, 0, 0});
    // Layer 13 has a nearer limit, 14 a farther one, and 0 is left alone, which means the far
    // plane applies.
    cam.farClip = 500;
    cam.layerCullDistances[13] = 125;
    cam.layerCullDistances[14] = 900;  // beyond the far plane: the far plane wins
    EXPECT_EQ(cam.cullDistance(13), 125);
    EXPECT_EQ(cam.cullDistance(14), 500);
    EXPECT_EQ(cam.cullDistance(0), 500);
    EXPECT_EQ(cam.cullDistance(40), 500) << "out-of-range layers are not an error";
}

TEST_F(CameraMath, MainCameraIsTheEnabledOneTaggedMainCamera) {
    ASSERT_TRUE(start(RenderBackend::Null));
    Camera& other = addCamera({0, 0, 0}, {0, 0, 0});
    // Cameras from addCamera are found as main without further tagging, as the second one shows,
    // so this one has to lose its tag.
    other.gameObject().setTag("Untagged");
    EXPECT_EQ(Camera::main(*engine), nullptr);
    Camera& main = addCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(*engine), &main);
    main.setEnabled(false);
    // The tag is still there, so being disabled is enough to rule a camera out.
    EXPECT_EQ(Camera::main(*engine), nullptr);
}

}  // namespace
}  // namespace sl::test
