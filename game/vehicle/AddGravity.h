#pragma once
// Extra weight: 8 m/s² more downward acceleration every physics step, unless kinematic.
#include "engine/scene/Behaviour.h"

class AddGravity : public sl::Behaviour {
public:
    static constexpr float kExtra = 8;

protected:
    void fixedUpdate() override;
};
