// The car catalogue: the availability rule, the tire models on the mounts, the saved paint
// and the stored moment of the first launch.
#include <fstream>

#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarInfoSmash.h"
#include "game/garage/CarPaintFile.h"
#include "game/garage/FirstLaunch.h"
#include "tests/game/GameTest.h"

namespace {

// Availability is tested twice, once as a bare rule fed from a table of numbers and once through a
// car entry that collects those numbers from stored keys and the engine clock. The remaining tests
// build a car from empty mounts. Each calls launch first, because the scene, the stored keys and
// the engine come from it. Where tires are involved, keys and mount positions must be set before
// the car is activated, since activation restores the tire and builds the models under the mounts.
struct AvailabilityCase {
    const char* what;
    CarEntry::Unlock unlock;
    bool available;
};

// An arbitrary first launch; the rows matter only by the seconds they add to it, with 2 * 86400 =
// 172800 for two days.
constexpr double kFirst = 1000000;

class Availability : public ::testing::TestWithParam<AvailabilityCase> {};

// A day lock above 0 decides alone, then a run lock, then the price. So 99 runs and a purchase do
// not help 100 s into a two-day lock. Time must pass the limit, while runs only have to reach it:
// 3 of 3 is enough.
TEST_P(Availability, FollowsTheFirstMatchingLine) {
    EXPECT_EQ(CarEntry::IsAvailable(GetParam().unlock), GetParam().available) << GetParam().what;
}

// Fields: days, runs, price, now, first launch, finished runs, bought with coins.
INSTANTIATE_TEST_SUITE_P(
    Table, Availability,
    ::testing::Values(
        AvailabilityCase{"2 days: exactly 172800 s is still locked", {2, 0, 0, kFirst + 172800, kFirst, 0, 1}, false},
        AvailabilityCase{"2 days: one second later it is open", {2, 0, 0, kFirst + 172801, kFirst, 0, 0}, true},
        AvailabilityCase{"a purchase does not shorten a time lock", {2, 0, 500, kFirst + 100, kFirst, 99, 1}, false},
        AvailabilityCase{"3 runs needed, 3 done", {0, 3, 0, kFirst, kFirst, 3, 0}, true},
        AvailabilityCase{"3 runs needed, 2 done, even when bought", {0, 3, 0, kFirst, kFirst, 2, 1}, false},
        AvailabilityCase{"all three unlock fields 0", {0, 0, 0, kFirst, kFirst, 0, 0}, true},
        AvailabilityCase{"priced and not bought", {0, 0, 800, kFirst, kFirst, 50, 0}, false},
        AvailabilityCase{"priced and bought", {0, 0, 800, kFirst, kFirst, 0, 1}, true},
        AvailabilityCase{"negative locks count as none", {-1, -4, 0, kFirst, kFirst, 0, 0}, true}));

class CarCatalogueTest : public GameTest {
protected:
    /// A car entry with four mounts at the corners, inactive until `wake`.
    CarInfoSmash& makeCar(int id) {
        sl::GameObject& car = scene().createObject("Car");
        // Switched off before the component is added, so that the entry does not start up while
        // its ID and its wheels are still missing.
        car.setActive(false);
        auto& entry = car.addComponent<CarInfoSmash>();
        entry.ID = id;
        // The sign of x gives the side of the car, and the last mount sits barely right of the
        // centre to test that border closely.
        const float xs[4] = {-0.8f, 0.8f, -0.8f, 0.01f};
        const float zs[4] = {1.4f, 1.4f, -1.4f, -1.4f};
        for (int i = 0; i < 4; ++i) {
            sl::GameObject& wheel = scene().createObject("Wheel" + std::to_string(i), &car.transform());
            wheel.transform().setLocalPosition({xs[i], 0.4f, zs[i]});
            // The position belongs to the wheel; the mount below it stays empty until a tire model
            // is put in as its child.
            sl::GameObject& mount = scene().createObject("Model", &wheel.transform());
            entry.wheels.push_back(&mount.transform());
        }
        return entry;
    }
    // Needs a model on the mount, so call it only after the car was activated.
    static sl::Transform& model(CarEntry& entry, int wheel) { return entry.wheels[size_t(wheel)]->child(0); }
};

TEST_F(CarCatalogueTest, RestoreClampsTheStoredTireAndBuildsOnce) {
    launch();
    StoredKeys::carTire(4).write(prefs(), 7);
    CarInfoSmash& car = makeCar(4);
    car.gameObject().setActive(true);  // creation restores the tire
    // The stored 7 is clamped to 5, the highest tire.
    EXPECT_EQ(car.currentTire, 5);
    for (auto& mount : car.wheels) {
        ASSERT_EQ(mount->childCount(), 1);
        EXPECT_EQ(mount->child(0).gameObject().name(), "Tire5");
    }
    // A rebuilt model would be a new object with another id, even if it had the same name.
    auto id = model(car, 0).gameObject().id();
    car.RestoreTire();
    EXPECT_EQ(model(car, 0).gameObject().id(), id) << "the same number must not rebuild the models";
    // 9 clamps to 5, which is already mounted, so the stored number changes and the model does
    // not.
    car.SetNewTire(9, false);
    EXPECT_EQ(StoredKeys::carTire(4).read(prefs()), 9) << "stored as given, clamped only on reads";
    EXPECT_EQ(model(car, 0).gameObject().name(), "Tire5");
    car.ChangeModelTire(2);
    EXPECT_EQ(model(car, 0).gameObject().name(), "Tire2");
    // The old model has to be gone at once, or the mount would hold two.
    EXPECT_EQ(car.wheels[0]->childCount(), 1);
}

TEST_F(CarCatalogueTest, RightHandModelsAreMirrored) {
    launch();
    CarInfoSmash& car = makeCar(0);
    car.gameObject().setActive(true);
    // Mount 0 at x = -0.8, 1 at 0.8, 2 at -0.8, 3 at 0.01 (just right of the centre line).
    const bool mirrored[4] = {false, true, false, true};
    for (int i = 0; i < 4; ++i) {
        // The sign carries the mirroring and the size the model's own scale, so they are checked
        // apart: mount 3 at 0.01 gets -0.9.
        float sx = model(car, i).localScale().x;
        EXPECT_NEAR(std::abs(sx), 0.9f, 1e-5f);
        EXPECT_EQ(sx < 0, mirrored[i]) << "mount " << i;
    }
}

TEST_F(CarCatalogueTest, CentreLineMountKeepsTheModelScale) {
    launch();
    CarInfoSmash& car = makeCar(0);
    // Moved while the car is still inactive, because the side is worked out when the models are
    // built. Exactly 0 does not count as right.
    car.wheels[3]->parent()->setLocalPosition({0, 0.4f, -1.4f});
    car.gameObject().setActive(true);
    EXPECT_FLOAT_EQ(model(car, 3).localScale().x, 0.9f);
}

TEST_F(CarCatalogueTest, PaintFileIsLoadedAndBadFilesAreIgnored) {
    launch();
    auto material = std::make_shared<sl::Material>();
    auto original = sl::Texture::solid({1, 1, 1, 1});
    material->setMainTexture(original);

    CarInfoSmash& car = makeCar(3);
    car.BodyTexture = material;
    car.SetMainTexture();
    EXPECT_EQ(material->mainTexture(), original) << "no file: the material stays";

    std::string path = CarPaintFile::Path(*engine, 3);
    { std::ofstream(path, std::ios::binary) << "not a jpeg at all"; }
    // The stream above is a temporary, closed at the end of its statement, so the whole file is on
    // disk by now.
    car.SetMainTexture();
    EXPECT_EQ(material->mainTexture(), original) << "a corrupt file is ignored";

    // JPEG does not keep pixel values exactly, so the test recognises the picture by its width of
    // 8 and its format.
    sl::Image image(8, 4, 3);
    for (auto& b : image.pixels()) b = 200;
    { std::ofstream(path, std::ios::binary) << image.encodeJpeg(75); }
    car.SetMainTexture();
    ASSERT_NE(material->mainTexture(), original);
    EXPECT_EQ(material->mainTexture()->width(), 8);
    EXPECT_EQ(material->mainTexture()->format(), sl::TextureFormat::RGB24);
}

TEST_F(CarCatalogueTest, TheTimeLockReadsTheEngineWallClock) {
    launch();
    StoredKeys::secfirstlaunch.write(prefs(), std::string("5000"));
    StoredKeys::carUnlocked(1).write(prefs(), 1);  // bought: no help against a time lock
    // This car is never activated; the availability check works without its models.
    CarInfoSmash& car = makeCar(1);
    car.TimeToUnlockDay = 2;
    // The stored moment counts seconds from kEpoch2015, so the difference is exactly 172800, which
    // is not yet past the limit.
    engine->time().setUtcStart(FirstLaunch::kEpoch2015 + 5000 + 172800);
    EXPECT_FALSE(car.isCarAvailable()) << "exactly two days after the first launch";
    engine->time().setUtcStart(FirstLaunch::kEpoch2015 + 5000 + 172801);
    EXPECT_TRUE(car.isCarAvailable()) << "one second later";
}

TEST_F(CarCatalogueTest, FirstLaunchIsWrittenOnceAndKept) {
    launch();
    EXPECT_FALSE(StoredKeys::secfirstlaunch.exists(prefs()));
    double first = FirstLaunch::Ensure(*engine);
    // 3.0e8 seconds are roughly nine and a half years, counted from kEpoch2015.
    EXPECT_GT(first, 3.0e8);  // after 2024
    std::string stored = StoredKeys::secfirstlaunch.read(prefs());
    relaunch();
    EXPECT_EQ(StoredKeys::secfirstlaunch.read(prefs()), stored) << "saved, and read back unchanged";
    // On the second call Ensure must hand back the stored moment and not the current time.
    EXPECT_DOUBLE_EQ(FirstLaunch::Ensure(*engine), FirstLaunch::Read(prefs()));
    EXPECT_EQ(StoredKeys::secfirstlaunch.read(prefs()), stored);

    StoredKeys::secfirstlaunch.write(prefs(), std::string("garbage"));
    EXPECT_EQ(FirstLaunch::Read(prefs()), 0) << "not a number counts as unset";
    // Since the damaged text reads as 0, Ensure treats it as unset and supplies a new moment.
    EXPECT_NE(FirstLaunch::Ensure(*engine), 0);
}

}  // namespace
