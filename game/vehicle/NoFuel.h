#pragma once
// A short-lived notice: its object goes 1.8 s after it starts.
#include "engine/scene/Behaviour.h"

class NoFuel : public sl::Behaviour {
public:
    static constexpr float kLifetime = 1.8f;

protected:
    void start() override;
};
