#pragma once
// A nitro pick-up: fills the gauge, once, then goes away.
#include "engine/scene/Behaviour.h"

class BonusNos : public sl::Behaviour {
public:
    bool once = false;

protected:
    void onTriggerEnter(sl::Collider& other) override;
};
