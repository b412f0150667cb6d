#pragma once
// Deactivates its object after a delay; asking again restarts the delay.
#include "engine/scene/Behaviour.h"

class AutoDesactive : public sl::Behaviour {
public:
    /// Cancels any pending deactivation, then deactivates the object after `time` seconds.
    void SetAutoDesactivate(float time);
    /// Deactivates the object now.
    void Desactive();
};
