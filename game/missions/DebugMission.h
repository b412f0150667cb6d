#pragma once
// Debug overlay (only with --debug): a row of buttons along the top edge to pick a checkpoint
// and jump to it, erase the stored settings, or spend a respawn star.
#include "engine/scene/Behaviour.h"

class DebugMission : public sl::Behaviour {
public:
    int nbmission = 1;

    void start() override;
    void onGui() override;
};
