#pragma once
// Turns about the vertical to follow the main camera (trees and signs drawn as flat cards).
#include "engine/scene/Behaviour.h"
#include "game/effects/Param2Point.h"

class BillBoardY : public sl::Behaviour {
public:
    float OffsetY = 0;
    Param2Point param;

protected:
    void update() override;
};
