#pragma once
// On the character's body: while the player drives, turns the seated driver's hands with the
// car's steering (the model's "Steering" parameter).
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Animator;
}

class CharacterSteer : public sl::Behaviour {
public:
    float speedSteerLerp = 0.1f;  // damping time of the steering parameter
    sl::Ref<sl::Animator> animator;

    void update() override;
};
