#pragma once
// A water surface: the car is lost when the collider marking its top ("TopWater", layer 8)
// goes under during play, unless it is inside the water's exception volume.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class WaterExcept;

class WaterTop : public sl::Behaviour {
public:
    sl::Ref<WaterExcept> myTunnel;  // found among the children at creation; may be absent

    void awake() override;

protected:
    void onTriggerEnter(sl::Collider& other) override;
};
