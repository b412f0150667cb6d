#pragma once
// A scrolling texture that goes back and forth: the main texture's offset runs up to
// `Limit_y` and back down to `Limit_x` at `Speed_` per second.
#include "engine/scene/Behaviour.h"

class AnimCheck : public sl::Behaviour {
public:
    float Speed_ = 0.1f;
    float Limit_x = 0;  // lower bound
    float Limit_y = 1;  // upper bound
    float curCount_x = 0;
    float curCount_y = 0;
    float sens = 1;

    void start() override;
    void update() override;
};
