#pragma once
// A parked car of free mode that the player can walk up to and take. Shows its availability
// marker once, when the scene starts. Registers itself as Config::carInfoSmash.
#include "engine/scene/Object.h"
#include "game/garage/CarEntry.h"

namespace sl {
class GameObject;
}

class CarInfoSmash : public CarEntry {
public:
    sl::Ref<sl::GameObject> goIsAvalable;  // marker shown when the car is available

    void awake() override;
    void start() override;
    /// Whether the availability marker shows.
    bool MarkerShown() const;
};
