#pragma once
// Footsteps: one dirt step sound each time the walk's "FootstepCurve" changes sign (a heel
// strike) while the character is walking.
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Animator;
class AudioClip;
class AudioSource;
}  // namespace sl

class Character;

class FootStepController : public sl::Behaviour {
public:
    std::vector<std::shared_ptr<sl::AudioClip>> dirtSounds;
    sl::Ref<sl::AudioSource> legs;
    sl::Ref<sl::Animator> animator;
    sl::Ref<Character> character;
    float currentFootstepCurve = 0;
    float previousFootstepCurve = 0;
    int stepsPlayed = 0;  // heel strikes heard since creation

    void update() override;
};
