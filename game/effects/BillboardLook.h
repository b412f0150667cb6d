#pragma once
// Takes the main camera's orientation, so a flat card always faces the screen.
#include "engine/scene/Behaviour.h"

class BillboardLook : public sl::Behaviour {
protected:
    void update() override;
};
