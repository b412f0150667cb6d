#pragma once
// The start line: the player's car (layer 8 or 12) entering it starts a race waiting for it.
#include "engine/scene/Behaviour.h"

class StartRaceTrigger : public sl::Behaviour {
protected:
    void onTriggerEnter(sl::Collider& other) override;
};
