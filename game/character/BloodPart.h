#pragma once
// On each ragdoll bone: reports the bone's impacts to the scene's blood controller.
#include "engine/scene/Behaviour.h"

class BloodPart : public sl::Behaviour {
public:
    void onCollisionEnter(const sl::Collision& collision) override;
};
