#pragma once
// Part of the victory display: when it appears, the level's coins (the registered checkpoint's
// Coins) go to the "Coin" balance and the player's car falls silent.
#include "engine/scene/Behaviour.h"

class CoinPlus : public sl::Behaviour {
public:
    void onEnable() override;
};
