#pragma once
// Keeps its object (its root, for a child) alive across scene loads.
#include "engine/scene/Behaviour.h"

class DontDestroy : public sl::Behaviour {
public:
    void awake() override;
};
