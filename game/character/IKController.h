#pragma once
// On the character's model: the look-at weight of the head. The rig has no look-at solver, so
// the weight is kept for the interaction to set and has no visible effect.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class Character;

class IKController : public sl::Behaviour {
public:
    sl::Ref<Character> character;
    float lookAtWeight = 1;

    void SetLookAtWeight(float goal) { lookAtWeight = goal; }
};
