#pragma once
// The input driver of the garage scene: hides the controls for a one-second intro, then shows
// them, waits for the player's first input, and feeds the scene's input source to PlayerMove
// every frame while the controls are shown.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

class InputClavier;
class InputTactil;
class PlayerMove;

class GarageInput : public sl::Behaviour {
public:
    sl::Ref<InputClavier> inClavier;
    sl::Ref<InputTactil> inTactil;
    sl::Ref<PlayerMove> playerMove;
    float wait2sec = 0;  // seconds of intro left

    void start() override;
    void update() override;
};
