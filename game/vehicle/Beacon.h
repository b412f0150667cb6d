#pragma once
// A column of light rings flowing down without end: each ring sinks at Speed and, once below
// minY, comes back up by the column's height.
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class BeaconRing;

class Beacon : public sl::Behaviour {
public:
    float minY = 0;
    float maxY = 10;
    float Speed = 200;
    std::vector<sl::Ref<BeaconRing>> rings;

protected:
    void start() override;
    void update() override;
};
