#pragma once
// Turns off its object's renderer at creation: the object stays (colliders, triggers, markers)
// but is not drawn.
#include "engine/scene/Behaviour.h"

class HideAwake : public sl::Behaviour {
public:
    void awake() override;
};
