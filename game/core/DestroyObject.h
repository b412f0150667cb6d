#pragma once
// Destroys its object `destroyTime` seconds after it starts.
#include "engine/scene/Behaviour.h"

class DestroyObject : public sl::Behaviour {
public:
    float destroyTime = 1;

    void start() override;
};
