#pragma once
// A prop that stands still (kinematic) until the car touches it, then falls and tumbles.
#include "engine/scene/Behaviour.h"

class BeginKine : public sl::Behaviour {
protected:
    void onCollisionEnter(const sl::Collision& hit) override;
};
