#pragma once
// Destroys its object `timeDestroy` seconds after it is created (spawned effects).
#include "engine/scene/Behaviour.h"

class DestroyTime : public sl::Behaviour {
public:
    float timeDestroy = 3;

    void awake() override;
};
