#pragma once
// A tunnel or bridge volume under a water surface: while the car is inside, the water above
// does not sink it.
#include "engine/scene/Behaviour.h"

class WaterExcept : public sl::Behaviour {
public:
    bool exceptWater = false;
    int nbCol = 0;  // car colliders inside

protected:
    void onTriggerEnter(sl::Collider& other) override;
    void onTriggerExit(sl::Collider& other) override;
};
