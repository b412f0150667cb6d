#pragma once
// A pane of glass the car (layer 8) or the character (layer 12) breaks by driving or running
// through it: it is swapped for its shattered version, plays a shatter sound, pushes nearby
// bodies, and the pieces and the pane go away a few seconds later. It breaks once.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace sl {
class AudioClip;
}

class BreakableGlass : public sl::Behaviour {
public:
    static constexpr float kShatterVolume = 0.43f;
    static constexpr float kPushForce = 3, kPushRadius = 5;

    std::vector<std::string> Replacements;  // resources; the first is the shattered pane
    std::vector<std::shared_ptr<sl::AudioClip>> ShatterSoundClips;
    float DestroyTime = 3;
    bool isBroken = false;

protected:
    void onTriggerEnter(sl::Collider& other) override;
};
