// The cars' look: the paint surfaces a touch ray finds on every car, and where on the one
// paint layout each side of a car lands.
#include <memory>
#include <string>

#include <algorithm>
#include <climits>
#include <fstream>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/core/SceneMusic.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarEntry.h"
#include "game/garage/CarLook.h"
#include "game/garage/CarPaintFile.h"
#include "tests/game/GameTest.h"

namespace {

// Cars from the game's real content are checked with rays, as a painting finger would meet them: a
// ray hits a paint surface, and its texture coordinate must fall in the region of the layout that
// belongs to that side. The fixture therefore adds a physics world and registers loaders before it
// spawns a car. A second group of tests follows stored choices, first as clamped numbers and then
// as textures on shared materials. Those materials are the link between the parts, because the
// look is applied to them and read back from them without a car being passed along.
constexpr uint32_t kPaintLayers = 1u << 10;

// A rectangle in texture space, from the low corner u0, v0 to the high corner u1, v1. The tests
// want a hit strictly inside, so a point on a border shared by two regions fails.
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
        // Switches from the test content to the game's own, since the shapes of the real cars are
        // what is tested.
        engine->resources().setContentRoot(STUNTLINE_SOURCE_DIR "/content");
        // The engine owns the physics world; this pointer only borrows it and is valid as long as
        // the engine keeps the system.
        world = &engine->addSystem(std::make_unique<sl::PhysicsWorld>(*engine));
        sl::Renderer::registerLoaders(engine->resources());
        // As the game's platform does: a mesh collider's mesh is the render mesh's triangles.
        engine->resources().registerLoader<sl::MeshShape>(
            [](sl::Resources& r, const std::string& path, std::string& error) -> std::shared_ptr<sl::MeshShape> {
                auto mesh = r.loadAsset<sl::Mesh>(path, error);
                // The same error string was handed to loadAsset, so its message goes on to the
                // caller with the null result.
                if (!mesh) return nullptr;
                auto shape = std::make_shared<sl::MeshShape>();
                shape->positions = mesh->positions;
                shape->indices = mesh->indices;
                // The rays report a texture coordinate, and it comes from these; positions and
                // indices alone would give only the point that was hit.
                shape->uvs = mesh->uvs;
                return shape;
            });
    }

    sl::GameObject& spawn(int n) {
        auto prefab = engine->resources().load("car/SmashCar" + std::to_string(n));
        EXPECT_TRUE(prefab);
        sl::GameObject& car = sl::instantiate(scene(), *prefab, {0, 0, 0}, sl::Quat(1, 0, 0, 0));
        // Brings the colliders to where the new objects stand, so that rays can find them without
        // a simulation step.
        world->syncTransforms();
        return car;
    }

    /// The paint surface a ray finds: the hit's object path below the car and its uv.
    bool cast(const sl::Vec3& from, const sl::Vec3& dir, std::string& path, sl::Vec2& uv) {
        sl::RaycastHit hit;
        // Rays start 10 or 12 units out, so a length of 40 passes right through a car. On a miss,
        // path and uv stay as they were.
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
        // The side, front and back rays aim at the chassis centre, which lets one table serve cars
        // of different heights.
        sl::Vec3 c = chassis->transform().position();
        struct Ray {
            sl::Vec3 from, dir;
            Region region;
        };
        // Left is -x and front is +z, so the ray for the left side starts at x = -10 and runs
        // towards +x.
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
            // The roof ray comes down on the cabin's own centre, as the cabin need not sit in the
            // middle of the car.
            sl::Vec3 top = cabin->transform().position();
            std::string path;
            sl::Vec2 uv;
            ASSERT_TRUE(cast({top.x, 12, top.z}, {0, -1, 0}, path, uv));
            EXPECT_TRUE(uv.x > kRoof.u0 && uv.x < kRoof.u1 && uv.y > kRoof.v0 && uv.y < kRoof.v1)
                << "roof ray hit " << path << " at uv " << uv.x << ", " << uv.y;
        }
        // The next car is spawned at the same place, so this one must be gone at once or the rays
        // could hit it instead.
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
            // A car without a door on this side is passed over, which is why the doors are counted
            // and the total is checked at the end.
            if (!door) continue;
            ++doors;
            // Both doors' front edges lie at the left door's hinge.
            sl::Vec3 edge = scene().findByPath(car.name() + "/DoorLeft")->transform().position();
            float x = left ? -10.0f : 10.0f;
            sl::Vec3 dir{left ? 1.0f : -1.0f, 0, 0};
            std::string ahead, behind;
            sl::Vec2 uvAhead, uvBehind;
            // The two rays are 0.06 apart along the car, one on each side of the edge.
            ASSERT_TRUE(cast({x, edge.y, edge.z + 0.03f}, dir, ahead, uvAhead)) << side;
            ASSERT_TRUE(cast({x, edge.y, edge.z - 0.03f}, dir, behind, uvBehind)) << side;
            // Makes sure that the rays really met two different surfaces; otherwise close
            // coordinates would prove nothing.
            EXPECT_NE(ahead.find("Body/Chassis/PaintSurface"), std::string::npos) << ahead;
            EXPECT_NE(behind.find("Door/PaintSurface"), std::string::npos) << behind;
            // The spots differ along the car but not in height, so u is given more room than v.
            EXPECT_NEAR(uvAhead.x, uvBehind.x, 0.03f) << side;
            EXPECT_NEAR(uvAhead.y, uvBehind.y, 0.01f) << side;
            const Region& r = left ? kLeft : kRight;
            EXPECT_TRUE(uvBehind.y > r.v0 && uvBehind.y < r.v1) << side << " door at v " << uvBehind.y;
        }
        scene().destroyImmediate(car);
    }
    // Without this the test would pass with nothing checked if the door paths stopped matching.
    EXPECT_GT(doors, 0);
}

// One stored value and what the game makes of it. The lowest int stands for a key that was not
// stored, so it cannot be tested as a value.
struct ClampCase {
    const char* key;
    int stored;  // INT32_MIN: not stored
    int used;
    bool warns;
};

// The stored look choices as the game reads them: what a car shows for each stored value.
int used(const std::string& key, const sl::Prefs& prefs) {
    if (key == "car3-texture") return CarLook::StoredTexture(prefs, 3);
    if (key == "car3-render") return CarLook::StoredRender(prefs, 3);
    if (key == "plate") return CarLook::StoredPlate(prefs);
    if (key == "car3-tire") return StoredKeys::carTire(3).readClamped(prefs, 0, CarEntry::kLastTire);
    // Any key not named above ends up here, so a new key in the table needs a line of its own.
    return StoredKeys::musiccar.readClamped(prefs, 0, SceneMusic::kLastMusic);
}

// GoogleTest finds this by the type's namespace and prints the case in words instead of raw bytes.
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.key << " = " << c.stored; }

class LookClamps : public GameTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(LookClamps, OutOfRangeChoicesAreClampedAndReportedByKey) {
    const ClampCase& c = GetParam();
    launch();
    if (c.stored != INT32_MIN) prefs().set(c.key, sl::Prefs::Value(c.stored));
    // Cleared after the value is written, so that only a warning from the read itself is counted.
    sl::Log::clearLines();
    EXPECT_EQ(used(c.key, prefs()), c.used);
    bool warned = false;
    for (const std::string& line : sl::Log::lines())
        warned = warned || line.find(std::string("'") + c.key + "'") != std::string::npos;
    EXPECT_EQ(warned, c.warns);
}

// The rows give the ranges 0..5 for texture, tire and music, 0..1 for render and 0..7 for plate. A
// value outside goes to the nearest end, so texture 6 becomes 5, unlike the pad and quality
// choices, which return to their default. A key that is not stored gives 0 without a warning.
INSTANTIATE_TEST_SUITE_P(
    Table, LookClamps,
    ::testing::Values(ClampCase{"car3-texture", INT32_MIN, 0, false}, ClampCase{"car3-texture", 5, 5, false},
                      ClampCase{"car3-texture", 6, 5, true}, ClampCase{"car3-texture", -1, 0, true},
                      ClampCase{"car3-render", 1, 1, false}, ClampCase{"car3-render", 2, 1, true},
                      ClampCase{"car3-render", -7, 0, true}, ClampCase{"plate", 7, 7, false},
                      ClampCase{"plate", 8, 7, true}, ClampCase{"plate", -1, 0, true},
                      ClampCase{"car3-tire", 7, 5, true}, ClampCase{"car3-tire", 0, 0, false},
                      ClampCase{"musiccar", 6, 5, true}, ClampCase{"musiccar", -2, 0, true},
                      ClampCase{"musiccar", 1, 1, false}));

struct LookCase {
    const char* what;
    int texture, render;  // stored; INT32_MIN: not stored
    bool paintFile;
    const char* mainTexture;  // expected; "paint": the decoded paint file
    bool layer;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.what; }

// Built on CarLookTest because the cases need the real materials and textures and their loaders.
class BodyLook : public CarLookTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(BodyLook, PaintFileElseStoredTextureThenEffect) {
    const LookCase& c = GetParam();
    if (c.texture != INT32_MIN) StoredKeys::carTexture(3).write(prefs(), c.texture);
    if (c.render != INT32_MIN) StoredKeys::carRender(3).write(prefs(), c.render);
    if (c.paintFile) {
        // A width of 8 marks the decoded file, and the check below recognises it by that.
        std::string bytes = sl::Image(8, 8, 3).encodeJpeg(75);
        std::ofstream(CarPaintFile::Path(*engine, 3), std::ios::binary) << bytes;
    }
    std::string error;
    // ApplyBody gets only the engine and a car number, so this test sees its work because loading
    // the same path again gives the same material.
    auto body = engine->resources().loadAsset<sl::Material>("materials/car/SmashCar3Body", error);
    ASSERT_TRUE(body) << error;
    // A look left over from an earlier scene: pearl over texture 4.
    body->setMainTexture(engine->resources().loadAsset<sl::Texture>("textures/car/Body4", error));
    // The rows that expect no layer only prove something if one was there before, so the slot is
    // filled first.
    body->setTexture(CarLook::kEffectSlot, engine->resources().loadAsset<sl::Texture>("textures/car/Pearl", error));

    CarLook::ApplyBody(*engine, 3);
    ASSERT_TRUE(body->mainTexture());
    if (std::string(c.mainTexture) == "paint") {
        EXPECT_EQ(body->mainTexture()->width(), 8) << c.what;
    } else {
        // Compares the texture objects themselves, which works because a path that is already
        // loaded gives back the same texture.
        EXPECT_EQ(body->mainTexture(), engine->resources().loadAsset<sl::Texture>(c.mainTexture, error)) << c.what;
    }
    // The effect is independent of the choice of texture: in the last row the paint file replaces
    // the texture and the layer is still there.
    EXPECT_EQ(body->texture(CarLook::kEffectSlot) != nullptr, c.layer) << c.what;
}

// Stored numbers are clamped before they are used, so texture 9 loads Body5 and render 4 acts like
// 1. Texture 0 and a missing key both give the car's own paint.
INSTANTIATE_TEST_SUITE_P(
    Table, BodyLook,
    ::testing::Values(LookCase{"nothing stored: the car's own paint, no layer", INT32_MIN, INT32_MIN, false,
                               "textures/car/SmashCar3Paint", false},
                      LookCase{"texture 2 with the pearl", 2, 1, false, "textures/car/Body2", true},
                      LookCase{"texture 9 is texture 5", 9, 0, false, "textures/car/Body5", false},
                      LookCase{"render 4 is the pearl", 0, 4, false, "textures/car/SmashCar3Paint", true},
                      LookCase{"the paint file wins over texture 3", 3, 1, true, "paint", true}));

TEST_F(CarLookTest, APlateChoiceShowsOnEveryCarsPlates) {
    sl::GameObject& a = spawn(2);
    sl::GameObject& b = spawn(10);
    std::string error;
    // These objects are looked up once, which is enough because a plate choice changes their
    // material and not the objects.
    auto plates = {scene().findByPath(a.name() + "/Body/PlateFront"), scene().findByPath(a.name() + "/Body/PlateBack"),
                   scene().findByPath(b.name() + "/Body/PlateBack")};
    // The 0 after the 5 shows that the first plate can be chosen again; 12 and -3 must end as 7
    // and 0.
    for (int plate : {5, 0, 12, -3}) {
        // No car is named in this call, so one change has to reach the plates of both cars.
        CarLook::ShowPlate(*engine, plate);
        auto want = engine->resources().loadAsset<sl::Texture>(
            "textures/plates/Plate" + std::to_string(std::clamp(plate, 0, 7)), error);
        for (sl::GameObject* p : plates) {
            ASSERT_TRUE(p);
            auto* r = p->getComponent<sl::MeshRenderer>();
            ASSERT_TRUE(r && r->sharedMaterial());
            EXPECT_EQ(r->sharedMaterial()->mainTexture(), want) << p->transform().path() << " plate " << plate;
        }
    }
}

}  // namespace
