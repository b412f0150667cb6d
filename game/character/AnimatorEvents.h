#pragma once
// On the character's model: receives the events of the interaction animations and passes
// them to the character's interaction.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class Character;

class AnimatorEvents : public sl::Behaviour {
public:
    sl::Ref<Character> character;

    void StartInteraction();
    void RetrieveControlToCharacter();
    void PlayInteractionAudio();
};
