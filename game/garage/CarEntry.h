#pragma once
// One car of the catalogue as a scene object: its number, its price and unlock rules, its
// tire mounts and the material that carries its paint. The garage carousel (CarManager) and
// the parked cars of free mode (CarInfoSmash) are both car entries.
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Material;
class Transform;
}  // namespace sl

class CarEntry : public sl::Behaviour {
public:
    static constexpr int kLastTire = 5;  // tire models "tire/Tire" 0..5

    int ID = 0;                                 // car number 0..10
    sl::Ref<sl::Transform> Spawn;               // where the on-foot character stands
    std::shared_ptr<sl::Material> BodyTexture;  // body material; its main texture is the paint
    int PriceToUnlock = 0;                      // 0 = free
    int TimeToUnlockDay = 0;                    // days after the first launch; <= 0 none
    int FinishedRunUnlock = 0;                  // finished runs needed; <= 0 none
    std::vector<sl::Ref<sl::Transform>> wheels;  // tire mounts, one model each
    int currentTire = -1;                       // mounted model; -1 until first built
    bool paintFromFile = false;                 // BodyTexture shows the saved paint file

    /// Inputs of the availability rule, so the rule can be checked without a scene.
    struct Unlock {
        int timeToUnlockDay = 0;
        int finishedRunUnlock = 0;
        int priceToUnlock = 0;
        double nowSince2015 = 0;   // wall clock, seconds since 2015-01-01 UTC
        double firstLaunch = 0;    // same scale
        int finishedRuns = 0;      // stored "finishedrun"
        int boughtWithCoins = 0;   // stored "car-" ID
    };
    /// First matching line wins: a time lock, else a finished-run lock, else bought or free.
    static bool IsAvailable(const Unlock& u);

    /// Mounts the stored tire model (clamped 0..5).
    void RestoreTire();
    /// Stores the tire choice as given and saves; mounts it when `changeModel`.
    void SetNewTire(int tire, bool changeModel);
    /// Mounts a model without storing it (previews). Right-hand mounts get a mirrored model.
    void ChangeModelTire(int tire);
    /// Dresses BodyTexture: the saved paint file when there is a usable one, otherwise the
    /// stored body texture ("car" N "-texture"); and the stored effect ("car" N "-render").
    void SetMainTexture();
    /// SetMainTexture, and the stored plate on every car's plates.
    void RestoreLook();
    /// The plate this car shows (all cars show the same one); -1 when none is drawn.
    int ShownPlate() const;
    /// The availability rule on the stored progress and the engine's wall clock.
    bool isCarAvailable();
};
