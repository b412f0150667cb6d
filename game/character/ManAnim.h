#pragma once
// An idle figure in a scene: talks on the phone, then waits.
#include "engine/scene/Behaviour.h"

class ManAnim : public sl::Behaviour {
public:
    void start() override;
};
