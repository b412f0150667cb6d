#pragma once
// The colour pulse of ColorLerp on a screen image.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class ColorLerpUI : public sl::Behaviour {
public:
    sl::Color col1{1, 1, 1, 1};
    sl::Color col2{1, 1, 1, 1};
    float Hz = 1;
    float Count = 0;

protected:
    void update() override;
};
