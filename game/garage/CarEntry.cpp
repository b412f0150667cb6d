/*
 * Keeps a car's tires, paint and availability in step with the stored progress. Tire changes all
 * end in ChangeModelTire, which rebuilds the wheel models, while paint and plate are passed on to
 * CarLook. isCarAvailable gathers the stored values and the clock into an Unlock and leaves the
 * decision to IsAvailable, which touches no engine state.
 */
#include "game/garage/CarEntry.h"

#include <algorithm>

#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/core/StoredKeys.h"
#include "game/garage/CarLook.h"
#include "game/garage/FirstLaunch.h"

bool CarEntry::IsAvailable(const Unlock& u) {
    // A day lock decides alone: with 2 days, the car opens once more than 172800 seconds have
    // passed, and neither finished runs nor a purchase opens it sooner.
    if (u.timeToUnlockDay >= 1)
        return u.nowSince2015 - u.firstLaunch > double(u.timeToUnlockDay) * 86400.0;
    // Reaching the count is enough here: a lock of 3 opens at exactly 3 finished runs.
    if (u.finishedRunUnlock >= 1) return u.finishedRuns >= u.finishedRunUnlock;
    return u.boughtWithCoins == 1 || u.priceToUnlock == 0;
}

void CarEntry::RestoreTire() {
    ChangeModelTire(StoredKeys::carTire(ID).readClamped(engine().prefs(), 0, kLastTire));
}

void CarEntry::SetNewTire(int tire, bool changeModel) {
    sl::Prefs& prefs = engine().prefs();
    StoredKeys::carTire(ID).write(prefs, tire);
    prefs.save();
    if (changeModel) ChangeModelTire(tire);
}

void CarEntry::ChangeModelTire(int tire) {
    tire = std::clamp(tire, 0, kLastTire);
    // currentTire starts at -1, which no clamped number equals, so the first call builds the
    // wheels even for tire 0.
    if (tire == currentTire) return;
    currentTire = tire;
    std::string path = "tire/Tire" + std::to_string(tire);
    auto prefab = engine().resources().load(path);
    // Tested before any mount is emptied, so a missing model leaves the old wheels standing.
    if (!prefab) {
        sl::Log::warning("car " + std::to_string(ID) + ": tire model '" + path + "' missing");
        return;
    }
    for (const auto& ref : wheels) {
        sl::Transform* mount = ref.get();
        if (!mount) continue;
        // The old model must be gone before the new one is placed, or both would show
        // until the end of the frame.
        while (mount->childCount() > 0) scene().destroyImmediate(mount->child(0).gameObject());
        sl::GameObject& model = sl::instantiate(scene(), *prefab, mount);
        // Right of the car's centre line: a mirror image of the left-hand model.
        if (transform().inverseTransformPoint(mount->position()).x > 0) {
            // The side was judged in the car's own space, so the way the car faces does not
            // matter. Only x is negated: (1, 1, 1) becomes (-1, 1, 1).
            sl::Vec3 s = model.transform().localScale();
            model.transform().setLocalScale({-s.x, s.y, s.z});
        }
    }
}

// A car without a body material is skipped and paintFromFile keeps its value.
void CarEntry::SetMainTexture() {
    if (BodyTexture) paintFromFile = CarLook::ApplyBody(engine(), ID, *BodyTexture);
}

void CarEntry::RestoreLook() {
    SetMainTexture();
    CarLook::ShowPlate(engine(), CarLook::StoredPlate(engine().prefs()));
}

int CarEntry::ShownPlate() const { return CarLook::ShownPlate(engine()); }

bool CarEntry::isCarAvailable() {
    sl::Prefs& prefs = engine().prefs();
    Unlock u;
    u.timeToUnlockDay = TimeToUnlockDay;
    u.finishedRunUnlock = FinishedRunUnlock;
    u.priceToUnlock = PriceToUnlock;
    u.nowSince2015 = FirstLaunch::SecondsSince2015(engine());
    // The free-mode manager and the garage keep the same stored moment.
    u.firstLaunch = FirstLaunch::Ensure(engine());
    u.finishedRuns = StoredKeys::finishedrun.read(prefs);
    u.boughtWithCoins = StoredKeys::carUnlocked(ID).read(prefs);
    return IsAvailable(u);
}

SL_REGISTER_COMPONENT(CarEntry) {
    t.field("ID", &CarEntry::ID)
        .field("Spawn", &CarEntry::Spawn)
        .field("BodyTexture", &CarEntry::BodyTexture)
        .field("PriceToUnlock", &CarEntry::PriceToUnlock)
        .field("TimeToUnlockDay", &CarEntry::TimeToUnlockDay)
        .field("FinishedRunUnlock", &CarEntry::FinishedRunUnlock)
        .field("wheels", &CarEntry::wheels)
        .field("currentTire", &CarEntry::currentTire)
        .state("ID", &CarEntry::ID)
        .state("currentTire", &CarEntry::currentTire)
        .state("plate", &CarEntry::ShownPlate)
        .state("paintFromFile", &CarEntry::paintFromFile);
}
