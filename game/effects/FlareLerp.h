#pragma once
// The pulse of ColorLerp on a lens flare's brightness, between two values.
#include "engine/scene/Behaviour.h"

class FlareLerp : public sl::Behaviour {
public:
    float col1 = 0;
    float col2 = 1;
    float Hz = 1;
    float Count = 0;

protected:
    void update() override;
};
