#pragma once
// The start of a scene where the player begins on foot: the stored character stands at the
// door of the player's car with the controls and the camera, and the first input starts play.
// Scenes without the free mode's own start use it ("CharacterPark").
#include "engine/scene/Behaviour.h"

class OnFootStart : public sl::Behaviour {
public:
    void start() override;
};
