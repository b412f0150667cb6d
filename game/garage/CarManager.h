#pragma once
// A car of the garage carousel: its stats for the bars and whether it is free from the start.
// Registers itself as Config::carManager (the last one created wins).
#include "engine/scene/Object.h"
#include "game/garage/CarEntry.h"

class InDexCar;

class CarManager : public CarEntry {
public:
    sl::Ref<InDexCar> inDexCar;
    bool isUnlock = false;  // free in the carousel without buying

    void awake() override;
};
