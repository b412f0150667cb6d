// The cars' look: the paint surfaces a touch ray finds on every car, and where on the one
// paint layout each side of a car lands.
#include <memory>
#include <string>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "tests/game/GameTest.h"

namespace {

constexpr uint32_t kPaintLayers = 1u << 10;

struct Region {
    const char* name;
    float u0, v0, u1, v1;
};
// The paint layout's regions (docs/garage.md).
constexpr Region kLeft{"left", 0, 0.75f, 1, 1}, kRight{"right", 0, 0.5f, 1, 0.75f},
    kBonnet{"bonnet", 0, 0, 0.5f, 0.5f}, kRoof{"roof", 0.5f, 0.25f, 0.75f, 0.5f},
    kFront{"front", 0.75f, 0.25f, 1, 0.5f}, kBack{"back", 0.75f, 0, 1, 0.25f};

class CarLookTest : public GameTest {
protected:
    CarLookTest() {
        launch();
        engine->resources().setContentRoot(STUNTLINE_SOURCE_DIR "/content");
        world = &engine->addSystem(std::make_unique<sl::PhysicsWorld>(*engine));
        sl::Renderer::registerLoaders(engine->resources());
        // As the game's platform does: a mesh collider's mesh is the render mesh's triangles.
        engine->resources().registerLoader<sl::MeshShape>(
            [](sl::Resources& r, const std::string& path, std::string& error) -> std::shared_ptr<sl::MeshShape> {
                auto mesh = r.loadAsset<sl::Mesh>(path, error);
                if (!mesh) return nullptr;
                auto shape = std::make_shared<sl::MeshShape>();
                shape->positions = mesh->positions;
                shape->indices = mesh->indices;
                shape->uvs = mesh->uvs;
                return shape;
            });
    }

    sl::GameObject& spawn(int n) {
        auto prefab = engine->resources().load("car/SmashCar" + std::to_string(n));
        EXPECT_TRUE(prefab);
        sl::GameObject& car = sl::instantiate(scene(), *prefab, {0, 0, 0}, sl::Quat(1, 0, 0, 0));
        world->syncTransforms();
        return car;
    }

    /// The paint surface a ray finds: the hit's object path below the car and its uv.
    bool cast(const sl::Vec3& from, const sl::Vec3& dir, std::string& path, sl::Vec2& uv) {
        sl::RaycastHit hit;
        if (!world->raycast(from, dir, 40, kPaintLayers, sl::QueryTriggers::Ignore, hit)) return false;
        path = hit.collider->transform().path();
        uv = hit.textureCoord;
        return true;
    }

    sl::PhysicsWorld* world = nullptr;
};

TEST_F(CarLookTest, EverySideOfEveryCarLandsInItsRegionOfThePaintLayout) {
    for (int n = 0; n <= 10; ++n) {
        SCOPED_TRACE("car " + std::to_string(n));
        sl::GameObject& car = spawn(n);
        sl::GameObject* chassis = scene().findByPath(car.name() + "/Body/Chassis");
        ASSERT_TRUE(chassis);
        sl::Vec3 c = chassis->transform().position();
        struct Ray {
            sl::Vec3 from, dir;
            Region region;
        };
        const Ray rays[] = {
            {{-10, c.y, c.z}, {1, 0, 0}, kLeft},
            {{10, c.y, c.z}, {-1, 0, 0}, kRight},
            {{0, c.y, 12}, {0, 0, -1}, kFront},
            {{0, c.y, -12}, {0, 0, 1}, kBack},
            {{0, 12, 1.6f}, {0, -1, 0}, kBonnet},  // every car's bonnet or nose reaches z = 1.6
        };
        for (const Ray& r : rays) {
            std::string path;
            sl::Vec2 uv;
            ASSERT_TRUE(cast(r.from, r.dir, path, uv)) << r.region.name;
            // The racer's nose is a slope that faces up more than forward: it takes the
            // projection from above.
            const Region& region = path.find("/Nose/") != std::string::npos ? kBonnet : r.region;
            EXPECT_TRUE(uv.x > region.u0 && uv.x < region.u1 && uv.y > region.v0 && uv.y < region.v1)
                << r.region.name << " ray hit " << path << " at uv " << uv.x << ", " << uv.y;
        }
        // The roof, where the car has a cabin in its shell.
        if (sl::GameObject* cabin = scene().findByPath(car.name() + "/Body/Cabin")) {
            sl::Vec3 top = cabin->transform().position();
            std::string path;
            sl::Vec2 uv;
            ASSERT_TRUE(cast({top.x, 12, top.z}, {0, -1, 0}, path, uv));
            EXPECT_TRUE(uv.x > kRoof.u0 && uv.x < kRoof.u1 && uv.y > kRoof.v0 && uv.y < kRoof.v1)
                << "roof ray hit " << path << " at uv " << uv.x << ", " << uv.y;
        }
        scene().destroyImmediate(car);
    }
}

TEST_F(CarLookTest, PaintRunsOnFromTheBodySideOverTheDoors) {
    // Just ahead of a door's front edge the ray finds the shell, just behind it the door: the
    // two spots lie side by side on the layout, so a stroke across the edge is one stroke.
    int doors = 0;
    for (int n = 0; n <= 10; ++n) {
        SCOPED_TRACE("car " + std::to_string(n));
        sl::GameObject& car = spawn(n);
        for (const char* side : {"left", "right"}) {
            bool left = std::string(side) == "left";
            sl::GameObject* door = scene().findByPath(
                car.name() + (left ? "/DoorLeft/Door" : "/PartsRight/Door"));
            if (!door) continue;
            ++doors;
            // Both doors' front edges lie at the left door's hinge.
            sl::Vec3 edge = scene().findByPath(car.name() + "/DoorLeft")->transform().position();
            float x = left ? -10.0f : 10.0f;
            sl::Vec3 dir{left ? 1.0f : -1.0f, 0, 0};
            std::string ahead, behind;
            sl::Vec2 uvAhead, uvBehind;
            ASSERT_TRUE(cast({x, edge.y, edge.z + 0.03f}, dir, ahead, uvAhead)) << side;
            ASSERT_TRUE(cast({x, edge.y, edge.z - 0.03f}, dir, behind, uvBehind)) << side;
            EXPECT_NE(ahead.find("Body/Chassis/PaintSurface"), std::string::npos) << ahead;
            EXPECT_NE(behind.find("Door/PaintSurface"), std::string::npos) << behind;
            EXPECT_NEAR(uvAhead.x, uvBehind.x, 0.03f) << side;
            EXPECT_NEAR(uvAhead.y, uvBehind.y, 0.01f) << side;
            const Region& r = left ? kLeft : kRight;
            EXPECT_TRUE(uvBehind.y > r.v0 && uvBehind.y < r.v1) << side << " door at v " << uvBehind.y;
        }
        scene().destroyImmediate(car);
    }
    EXPECT_GT(doors, 0);
}

}  // namespace
