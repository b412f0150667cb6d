#pragma once
// A figure of the menu: one time in four it takes a phone call, then waits.
#include "engine/scene/Behaviour.h"

class ManAnimMenu : public sl::Behaviour {
public:
    bool takesCall = false;  // drawn at creation

    void awake() override;
};
