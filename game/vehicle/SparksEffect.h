#pragma once
// The sound of sparks (a car scraping along): started and stopped by other behaviours.
#include "engine/scene/Behaviour.h"

class SparksEffect : public sl::Behaviour {
public:
    void ActiveSparks();
    void DesactiveSparks();
};
