#pragma once
// A label that shows the "coins" balance (Config::COINS), the purse the free-mode shops and the
// daily bonus pay from and into, after a fixed caption. The free-mode corner label shows the
// other balance, "Coin", so each shop carries one of these to show what it can spend.
#include <string>

#include "engine/scene/Behaviour.h"

class CoinsLabel : public sl::Behaviour {
public:
    std::string caption;  // put before the number, e.g. "COINS "

    void onEnable() override { Refresh(); }
    void update() override { Refresh(); }
    void Refresh();

private:
    int shown_ = -1;
    bool once_ = false;
};
